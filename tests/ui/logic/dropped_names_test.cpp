#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "tests/support/recorded_heap_requests.h"
#include "ui/logic/dropped_names.h"

namespace realsuffix {
namespace {

// Names as a file list would give them; `shortBy` makes a copy come out
// shorter than the length announced for it.
class FakeNames : public DroppedNames {
public:
    explicit FakeNames(std::vector<std::string> names, std::size_t shortBy = 0)
        : names_(std::move(names)), shortBy_(shortBy) {}
    std::size_t count() const override { return names_.size(); }
    std::size_t length(std::size_t index) const override { return names_[index].size(); }
    std::size_t copy(std::size_t index, char* dest, std::size_t capacity) const override {
        const std::string& name = names_[index];
        const std::size_t n = std::min(name.size() - std::min(shortBy_, name.size()), capacity - 1);
        std::memcpy(dest, name.data(), n);
        dest[n] = '\0';
        return n;
    }

private:
    std::vector<std::string> names_;
    std::size_t shortBy_;
};

TEST(JoinDroppedNames, OneNameAsIsSeveralEachEndedByCrLf) {
    struct Row {
        const char* name;
        std::vector<std::string> names;
        std::string payload;
    };
    const Row rows[] = {
        {"none_is_empty", {}, ""},
        {"one_unchanged_no_crlf", {"C:\\v\\clip.dat"}, "C:\\v\\clip.dat"},
        {"one_gbk_name_bytes_kept", {"C:\\\xCA\xD3\xC6\xB5\\\x81\x5C.avi"}, "C:\\\xCA\xD3\xC6\xB5\\\x81\x5C.avi"},
        {"two_each_followed_by_crlf", {"C:\\a.jpg", "C:\\b.png"}, "C:\\a.jpg\r\nC:\\b.png\r\n"},
        {"three_in_list_order", {"3", "1", "2"}, "3\r\n1\r\n2\r\n"},
        {"one_empty_name", {""}, ""},
        {"two_empty_names", {"", ""}, "\r\n\r\n"},
    };
    for (const Row& row : rows) {
        const HeapText payload = joinDroppedNames(FakeNames(row.names));
        ASSERT_TRUE(payload) << row.name;
        EXPECT_EQ(std::string(textOf(payload)), row.payload) << row.name;
    }
}

TEST(JoinDroppedNames, ACopyShorterThanAnnouncedLeavesNoGap) {
    const HeapText payload = joinDroppedNames(FakeNames({"abcd", "efgh"}, 2));
    EXPECT_EQ(std::string(textOf(payload)), "ab\r\nef\r\n");
}

// A list whose names grow after their lengths were first asked for, as a
// file list changed between the two passes would answer.
class GrowingNames final : public DroppedNames {
public:
    explicit GrowingNames(std::vector<std::string> names) : names_(std::move(names)) {}
    std::size_t count() const override { return names_.size(); }
    std::size_t length(std::size_t index) const override { return names_[index].size() + 100 * asked_[index]++; }
    std::size_t copy(std::size_t index, char* dest, std::size_t capacity) const override {
        const std::string grown = names_[index] + std::string(100, '+');
        const std::size_t n = std::min(grown.size(), capacity - 1);
        std::memcpy(dest, grown.data(), n);
        dest[n] = '\0';
        return n;
    }

private:
    std::vector<std::string> names_;
    mutable std::size_t asked_[4] = {};
};

TEST(JoinDroppedNames, EachNameIsCopiedWithinTheLengthFirstAnnounced) {
    // Sized from the first answers and filled within them: a larger second
    // answer would write past the block (the sanitizers and the fuzz target
    // catch that); here the names come cut to their first lengths.
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{"C:\\a.jpg"}, std::vector<std::string>{"C:\\a.jpg", "C:\\b.png"}}) {
        const HeapText payload = joinDroppedNames(GrowingNames(names));
        const std::string expected = names.size() == 1 ? names[0] : names[0] + "\r\n" + names[1] + "\r\n";
        EXPECT_EQ(std::string(textOf(payload)), expected);
    }
}

TEST(JoinDroppedNames, AsksTheHeapForTheLengthsThenExactlyThePayload) {
    const test::RecordedHeapRequests heap;
    const HeapText payload = joinDroppedNames(FakeNames({"C:\\a.jpg", "C:\\b.png"}));
    const std::vector<std::size_t> requests{2 * sizeof(std::size_t), std::strlen("C:\\a.jpg\r\nC:\\b.png\r\n") + 1};
    EXPECT_EQ(heap.requests(), requests);
}

}  // namespace
}  // namespace realsuffix
