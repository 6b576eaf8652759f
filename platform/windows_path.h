// Windows paths in the form that reaches exactly the file a user named.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace realsuffix {

// `path` as an absolute path with the "\\?\" prefix ("\\?\UNC\" for a share),
// taken from `currentFolder` when relative. The system's own conversion
// strips trailing spaces and dots from every name and stops at 260
// characters, so "a.dat " would reach "a.dat": here "." and ".." are resolved
// by their text, separators are made single backslashes, and every other
// name is kept exactly. A path that has the prefix already is kept as it is.
// `currentFolder` is absolute ("C:\work", "\\server\share\work"), with or
// without the prefix.
std::u16string extendedPath(std::u16string_view currentFolder, std::u16string_view path);

#ifdef _WIN32
// The folder in which relative paths start, as the system names it.
std::u16string currentFolder();

// The name the wide file calls get for the UTF-8 `path` a user typed: its
// extended form from the current folder, or a device's own name ("CON" is
// "\\.\CON" wherever it is typed). Nothing when `path` is not UTF-8 or is
// empty.
std::optional<std::u16string> systemPath(std::string_view path);

// `text` as the wide calls take it.
inline const wchar_t* wideChars(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
#endif

}  // namespace realsuffix
