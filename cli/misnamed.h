// Which files --misnamed lists: exactly those --rename would rename.
#pragma once

#include <string_view>

#include "detect/file_detection.h"

namespace realsuffix::cli {

// True when the file at `path` was examined, its result is a suffix, and its
// name doesn't end with that suffix yet.
bool isMisnamed(std::string_view path, const FileDetection& outcome);

}  // namespace realsuffix::cli
