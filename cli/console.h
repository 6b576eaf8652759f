// What the command line writes: UTF-8 text, shown exactly where it can be.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace realsuffix::cli {

// Writes the UTF-8 `text` whole to `stream`: the bytes as they are on POSIX.
// On Windows a console shows it as UTF-16, so that every name appears
// exactly; a file or a pipe gets it in the console's code page (the ANSI one
// without a console), where a character the code page can't hold becomes
// '?' and never a look-alike letter. False on a write error.
bool writeText(std::FILE* stream, std::string_view text);

#ifdef _WIN32
// `text` in `codePage`, '?' for what it can't hold; the bytes unchanged when
// they are not UTF-8.
std::string inCodePage(std::string_view text, unsigned codePage);
#endif

}  // namespace realsuffix::cli
