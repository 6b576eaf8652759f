// The -0 output: every path printed is followed by a NUL byte in place of the
// separator after it, so records split safely whatever the names hold.
#pragma once

#include <string>
#include <string_view>

#include "cli/output.h"

namespace realsuffix::cli {

// Appends "PATH\0RESULT\n" ("RESULT\n" when brief), with what decided after
// the result as in the text lines when asked. A result never holds a NUL or
// a newline.
void appendNullResultRecord(std::string& out, std::string_view path, const FileDetection& outcome, LineStyle style);

// Appends "PATH\0NEWPATH\0". It follows the result record of the same path,
// and NEWPATH is PATH followed by the suffix, which is how a reader tells it
// from the next file's record: after "PATH\0RESULT\n", a record that begins
// with "PATH\0PATH" and the suffix and a NUL is its rename.
void appendNullRenameRecord(std::string& out, std::string_view path, std::string_view newPath);

}  // namespace realsuffix::cli
