// The form of a Windows path that the wide file calls take literally. Under
// the \\?\ prefix Windows hands the name to the file system as it is: it
// strips no trailing space or dot (names that come from shares and WSL) and
// imposes no MAX_PATH limit. Pure, so that it is tested on every platform.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace realsuffix {

// How to write a name literally: `prefix`, then the name without its first
// `skipped` characters.
struct LiteralPathForm {
    std::wstring_view prefix;
    std::size_t skipped;

    bool operator==(const LiteralPathForm&) const = default;
};

namespace literal_path_detail {

constexpr bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The components of `path` between backslashes: how many, or nothing when
// one of them is empty, "." or "..", or the path holds a '/'. Windows'
// ordinary rules resolve those; under the prefix they would be taken as names.
constexpr std::optional<std::size_t> plainComponents(std::wstring_view path) {
    if (path.find(L'/') != std::wstring_view::npos) return std::nullopt;
    std::size_t count = 0;
    for (;;) {
        const std::size_t end = path.find(L'\\');
        const std::wstring_view component = path.substr(0, end);
        if (component.empty() || component == L"." || component == L"..") return std::nullopt;
        ++count;
        if (end == std::wstring_view::npos) return count;
        path.remove_prefix(end + 1);
    }
}

}  // namespace literal_path_detail

// Returns how to write a full path literally: "X:\dir\name" gets \\?\ in
// front, "\\server\share\name" becomes \\?\UNC\server\share\name, and a name
// with the prefix already stays as it is. Nothing for a name that Windows
// must still interpret: a relative or drive-relative one, a device (\\.\),
// one with '/' or with an empty, "." or ".." component; such a name goes to
// Windows unchanged.
constexpr std::optional<LiteralPathForm> literalPathForm(std::wstring_view name) {
    using literal_path_detail::plainComponents;
    if (name.starts_with(L"\\\\?\\")) return LiteralPathForm{L"", 0};
    if (name.size() >= 3 && literal_path_detail::isDriveLetter(name[0]) && name[1] == L':' && name[2] == L'\\') {
        const std::wstring_view rest = name.substr(3);
        if (rest.empty() || plainComponents(rest)) return LiteralPathForm{L"\\\\?\\", 0};
        return std::nullopt;
    }
    if (name.starts_with(L"\\\\")) {
        // The server and the share at least.
        const std::optional<std::size_t> components = plainComponents(name.substr(2));
        if (components && *components >= 2) return LiteralPathForm{L"\\\\?\\UNC\\", 2};
    }
    return std::nullopt;
}

}  // namespace realsuffix
