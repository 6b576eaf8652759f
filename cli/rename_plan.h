// Which files --rename renames, and to what: pure, so it is tested natively.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace realsuffix::cli {

// The new path of a file whose content gives `result`: the path followed
// immediately by `shownSuffix` (the result as this platform writes it in a
// name), as the window's rename button gives it. Nothing when the result is
// the unknown text, or when the name already ends with the suffix, compared
// ASCII-case-insensitively; for ".dll或.exe" a name ending in ".dll" or ".exe"
// already does.
std::optional<std::string> renamedPath(std::string_view path, std::string_view result, std::string_view shownSuffix);

}  // namespace realsuffix::cli
