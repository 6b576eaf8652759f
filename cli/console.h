// Where the command line's text goes: standard output and standard error.
#pragma once

#include <string>
#include <string_view>

namespace realsuffix::cli {

enum class Stream { output, error };

// Writes the UTF-8 `text` whole to `stream`: the bytes as they are on POSIX.
// On Windows a console shows it as UTF-16, so every name appears exactly;
// a file or pipe gets it in the console's code page (the ANSI one without a
// console), where a character the code page can't hold becomes '?' and never
// a look-alike letter. False on a write error.
bool writeText(Stream stream, std::string_view text);

#ifdef _WIN32
// `text` in `codePage`, '?' for what it can't hold; the bytes unchanged when
// they are not UTF-8.
std::string inCodePage(std::string_view text, unsigned codePage);
#endif

}  // namespace realsuffix::cli
