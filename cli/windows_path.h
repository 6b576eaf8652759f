// Windows paths in the form that reaches exactly the file a user named.
#pragma once

#include <string>
#include <string_view>

namespace realsuffix::cli {

// `path` as an absolute path with the "\\?\" prefix ("\\?\UNC\" for a share),
// taken from `currentFolder` when relative. The system's own conversion
// strips trailing spaces and dots from every name and stops at 260
// characters, so "a.dat " would reach "a.dat": here "." and ".." are resolved
// by their text, separators are made single backslashes, and every other
// name is kept exactly. A path that has the prefix already is kept as it is.
// `currentFolder` is absolute ("C:\work", "\\server\share\work"), with or
// without the prefix.
std::u16string extendedPath(std::u16string_view currentFolder, std::u16string_view path);

}  // namespace realsuffix::cli
