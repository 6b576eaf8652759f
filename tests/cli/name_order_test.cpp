#include "cli/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace realsuffix::cli {
namespace {

std::vector<std::string> namesOf(const std::vector<FolderEntry>& entries) {
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries) names.push_back(entry.name);
    return names;
}

// Each set of names, shuffled several ways, comes out in byte order with
// every entry's kind and error still beside its name, and tells where each
// stood before.
TEST(NameOrderTest, SortsByTheNamesBytesWithTheirEntries) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"only"},
        {"b", "a", "c"},
        // Equal first eight bytes: decided by the rest.
        {"abcdefgh2", "abcdefgh10", "abcdefgh", "abcdefgh1", "abcdefghZ"},
        // A name that is the start of another.
        {"ab", "a", "abc", "abcdefghi", "abcdefgh"},
        // Bytes past 0x7f count as unsigned: UTF-8 after every ASCII name.
        {"\xe8\xa7\x86\xe9\xa2\x91", "\xe6\xa0\x91", "z", "~", "\xff", "\x7f", "\x01"},
        // Names differing only in their last byte, longer than a key.
        {"long-name-number-0003", "long-name-number-0001", "long-name-number-0002"},
    };
    std::mt19937 random(7);
    for (const std::vector<std::string>& names : cases) {
        std::vector<std::string> expected = names;
        std::sort(expected.begin(), expected.end());
        for (int shuffle = 0; shuffle < 5; ++shuffle) {
            std::vector<FolderEntry> entries;
            for (const std::string& name : names)
                entries.push_back({name, EntryKind::unknown, static_cast<int>(name.size())});
            std::shuffle(entries.begin(), entries.end(), random);
            const std::vector<std::string> before = namesOf(entries);
            const std::vector<std::uint32_t> stood = sortByName(entries);
            EXPECT_EQ(namesOf(entries), expected);
            ASSERT_EQ(stood.size(), entries.size());
            for (std::size_t index = 0; index < stood.size(); ++index)
                EXPECT_EQ(before.at(stood[index]), entries[index].name);
            for (const FolderEntry& entry : entries) EXPECT_EQ(entry.error, static_cast<int>(entry.name.size()));
        }
    }
}

}  // namespace
}  // namespace realsuffix::cli
