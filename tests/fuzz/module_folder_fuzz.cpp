// Finding the program's folder in a path full of double-byte characters: the
// cut is always at a backslash that begins a character, the last one, and
// never splits a lead byte from its trail byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "ui/logic/module_folder.h"

namespace {

// GBK: lead bytes 0x81 to 0xFE; a trail byte may be 0x5C, the backslash.
bool isGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The last backslash that stands as a character of its own, found by a
// second, plain walk over the characters.
std::optional<std::size_t> lastBackslashCharacter(std::string_view path) {
    std::optional<std::size_t> found;
    std::size_t at = 0;
    while (at < path.size()) {
        const auto byte = static_cast<unsigned char>(path[at]);
        const std::size_t width = isGbkLeadByte(byte) && at + 1 < path.size() ? 2 : 1;
        if (width == 1 && byte == '\\') found = at;
        at += width;
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const std::optional<std::size_t> length = realsuffix::moduleFolderLength(path, isGbkLeadByte);
    const std::optional<std::size_t> backslash = lastBackslashCharacter(path);
    if (length.has_value() != backslash.has_value()) std::abort();
    if (!length) return 0;
    // The folder is the path before that backslash; a root ("\" or "C:\")
    // keeps it, so that it names the root and not a drive's current folder.
    const bool keepsBackslash = *backslash == 0 || (*backslash == 2 && path[1] == ':');
    if (*length != *backslash + (keepsBackslash ? 1 : 0)) std::abort();
    return 0;
}
