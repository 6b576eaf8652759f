#include "cli/name_order.h"

#include <algorithm>
#include <cstdint>

namespace realsuffix::cli {
namespace {

// A name's first eight bytes as one number that orders like them (shorter
// names padded with zero bytes), and where the entry is.
struct SortKey {
    std::uint64_t prefix;
    std::uint32_t index;
};

std::uint64_t prefixOf(const std::string& name) {
    std::uint64_t prefix = 0;
    for (std::size_t index = 0; index < 8; ++index)
        prefix = prefix << 8 | (index < name.size() ? static_cast<unsigned char>(name[index]) : 0U);
    return prefix;
}

}  // namespace

std::vector<std::uint32_t> sortByName(std::vector<FolderEntry>& entries) {
    // Most names differ within their first bytes: comparing numbers and
    // moving small keys costs far less than comparing and swapping strings.
    // Equal prefixes fall back on the whole names.
    std::vector<SortKey> keys(entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index)
        keys[index] = {prefixOf(entries[index].name), static_cast<std::uint32_t>(index)};
    std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return entries[a.index].name < entries[b.index].name;
    });
    std::vector<FolderEntry> sorted;
    std::vector<std::uint32_t> before;
    sorted.reserve(entries.size());
    before.reserve(entries.size());
    for (const SortKey& key : keys) {
        sorted.push_back(std::move(entries[key.index]));
        before.push_back(key.index);
    }
    entries = std::move(sorted);
    return before;
}

}  // namespace realsuffix::cli
