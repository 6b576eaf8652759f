// Windows names are bytes of the ANSI code page (GBK where the programs are
// meant to run); output for programs wants them in UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace realsuffix {

// `text` in the ANSI code page converted to UTF-8; nothing when it isn't
// valid in that code page (or is too long to convert).
std::optional<std::string> ansiToUtf8(std::string_view text);

}  // namespace realsuffix
