/*
 * Decides the --rename target of one file: renamedPath appends the shown suffix to the path unless
 * the result is the unknown text or the path already ends with it. Endings are compared with ASCII
 * letters folded to lower case, and the dll-or-exe result is satisfied by either ending.
 */
#include "cli/rename_plan.h"

#include "texts/gbk_texts.h"

namespace realsuffix::cli {
namespace {

// Only A to Z are folded, so non-ASCII bytes in a multibyte name are compared as they are.
char asciiLower(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; }

bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view ending) {
    if (ending.size() > text.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (std::size_t at = 0; at < ending.size(); ++at)
        if (asciiLower(tail[at]) != asciiLower(ending[at])) return false;
    return true;
}

bool alreadyEndsWith(std::string_view path, std::string_view result) {
    if (result == texts::kDllOrExe)
        return endsWithIgnoringAsciiCase(path, ".dll") || endsWithIgnoringAsciiCase(path, ".exe");
    return endsWithIgnoringAsciiCase(path, result);
}

}  // namespace

std::optional<std::string> renamedPath(std::string_view path, std::string_view result, std::string_view shownSuffix) {
    if (result == texts::kUnknown || alreadyEndsWith(path, result)) return std::nullopt;
    std::string newPath(path);
    newPath += shownSuffix;
    return newPath;
}

}  // namespace realsuffix::cli
