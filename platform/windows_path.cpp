#include "platform/windows_path.h"

#include <vector>

namespace realsuffix {
namespace {

constexpr std::u16string_view kPrefix = u"\\\\?\\";
constexpr std::u16string_view kSharePrefix = u"\\\\?\\UNC\\";

bool isSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }
bool isLetter(char16_t unit) { return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z'); }
bool hasDrive(std::u16string_view path) { return path.size() >= 2 && isLetter(path[0]) && path[1] == u':'; }

// The names of `path`, in order, with empty ones (doubled separators) left out.
std::vector<std::u16string_view> namesOf(std::u16string_view path) {
    std::vector<std::u16string_view> names;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= path.size(); ++at) {
        if (at == path.size() || isSeparator(path[at])) {
            if (at > start) names.push_back(path.substr(start, at - start));
            start = at + 1;
        }
    }
    return names;
}

// A path's root ("C:" or "\\?\UNC\server\share") and the names below it.
struct Split {
    std::u16string root;
    std::vector<std::u16string_view> names;
};

// Where the root of a share ("server\share\..." after its leading
// separators) ends: after the share's name.
std::size_t shareRootLength(std::u16string_view path) {
    std::size_t at = 0;
    for (int name = 0; name < 2; ++name) {
        while (at < path.size() && isSeparator(path[at])) ++at;
        while (at < path.size() && !isSeparator(path[at])) ++at;
    }
    return at;
}

// "server\share" in its prefixed form, with single backslashes.
std::u16string shareRoot(std::u16string_view root) {
    std::u16string out(kSharePrefix);
    const std::vector<std::u16string_view> names = namesOf(root);
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (index > 0) out += u'\\';
        out += names[index];
    }
    return out;
}

Split splitShare(std::u16string_view path) {
    const std::size_t rootLength = shareRootLength(path);
    return {shareRoot(path.substr(0, rootLength)), namesOf(path.substr(rootLength))};
}

// An absolute folder as the system gives it, prefixed or not.
Split splitAbsolute(std::u16string_view path) {
    if (path.starts_with(kSharePrefix)) return splitShare(path.substr(kSharePrefix.size()));
    if (path.starts_with(kPrefix)) path.remove_prefix(kPrefix.size());
    if (hasDrive(path)) return {std::u16string(path.substr(0, 2)), namesOf(path.substr(2))};
    return splitShare(path);
}

// Resolves "." and ".." by their text; ".." at the root stays at the root.
void appendResolved(std::vector<std::u16string_view>& names, std::u16string_view path) {
    for (std::u16string_view name : namesOf(path)) {
        if (name == u".") continue;
        if (name == u"..") {
            if (!names.empty()) names.pop_back();
            continue;
        }
        names.push_back(name);
    }
}

std::u16string joined(const Split& split) {
    std::u16string out = hasDrive(split.root) ? std::u16string(kPrefix) + split.root : split.root;
    for (std::u16string_view name : split.names) {
        out += u'\\';
        out += name;
    }
    if (split.names.empty() && hasDrive(split.root)) out += u'\\';
    return out;
}

}  // namespace

std::u16string extendedPath(std::u16string_view currentFolder, std::u16string_view path) {
    if (path.starts_with(kPrefix)) return std::u16string(path);
    const bool rooted = !path.empty() && isSeparator(path[0]);
    Split base = splitAbsolute(currentFolder);
    std::u16string_view rest = path;
    if (hasDrive(path)) {
        // "D:name" is relative to D:'s own current folder, which only the
        // system knows: its root stands in unless D: is the current drive.
        const bool sameDrive = hasDrive(base.root) && (base.root[0] | 0x20) == (path[0] | 0x20);
        const bool driveRooted = path.size() > 2 && isSeparator(path[2]);
        if (!sameDrive || driveRooted) base.names.clear();
        base.root = path.substr(0, 2);
        rest = path.substr(2);
    } else if (rooted && path.size() >= 2 && isSeparator(path[1])) {
        const std::size_t rootLength = shareRootLength(path);
        base = {shareRoot(path.substr(0, rootLength)), {}};
        rest = path.substr(rootLength);
    } else if (rooted) {
        // "\name" starts at the current drive's (or share's) root.
        base.names.clear();
    }
    appendResolved(base.names, rest);
    return joined(base);
}

}  // namespace realsuffix
