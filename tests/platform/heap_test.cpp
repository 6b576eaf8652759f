// The process heap as a neutral service: a block or null, and the texts
// built on it, whose blocks come from the allocation the caller passes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/heap.h"
#include "tests/support/recorded_heap_requests.h"

namespace realsuffix {
namespace {

// Stands for an allocation that always fails; the tests hand it to joinTexts directly or install
// it through setHeapAllocatorForTesting.
void* noMemory(std::size_t) { return nullptr; }

TEST(HeapAlloc, GivesAUsableBlockOrNull) {
    HeapBlock block(heapAlloc(16));
    ASSERT_TRUE(block);
    // Writing the last of the 16 bytes shows that the whole requested size can be used.
    static_cast<char*>(block.get())[15] = 'x';

    // The previous allocator is put back right after the one call, so later tests get a working
    // heap again.
    const HeapAllocator previous = setHeapAllocatorForTesting(noMemory);
    EXPECT_EQ(heapAlloc(16), nullptr);
    setHeapAllocatorForTesting(previous);
}

TEST(JoinTexts, BytesOneAfterAnotherWithOneNul) {
    struct Row {
        const char* name;
        std::initializer_list<std::string_view> parts;
        std::string_view joined;
    };
    const Row rows[] = {
        {"name_then_suffix", {"D:\\v\\clip.dat", ".mp4"}, "D:\\v\\clip.dat.mp4"},
        {"gbk_bytes_unchanged", {"clip.bin", ".dll\xBB\xF2.exe"}, "clip.bin.dll\xBB\xF2.exe"},
        {"empty_adds_nothing", {"clip.dat", ""}, "clip.dat"},
        {"all_empty", {"", ""}, ""},
        {"none", {}, ""},
    };
    for (const Row& row : rows) {
        const HeapText text = joinTexts(row.parts, heapAlloc);
        ASSERT_TRUE(text) << row.name;
        EXPECT_EQ(textOf(text), row.joined) << row.name;
        // strlen equal to the expected size shows there is a NUL at the end and none earlier.
        EXPECT_EQ(std::strlen(text.get()), row.joined.size()) << row.name;
    }
}

TEST(CopyText, IsAFreshCopy) {
    char original[] = "abc";
    const HeapText copy = copyText(original, heapAlloc);
    // Changing the source after the copy shows that the copy has its own bytes.
    original[0] = 'x';
    EXPECT_EQ(textOf(copy), "abc");
    // A default HeapText holds no block, yet textOf still reads it as empty.
    EXPECT_EQ(textOf(HeapText()), "");
}

TEST(JoinTexts, AsksTheHeapForTheSumPlusOne) {
    const test::RecordedHeapRequests heap;
    { const HeapText text = joinTexts({"ab", "cde"}, heapAlloc); }
    // "ab" plus "cde" is 5 bytes, plus 1 for the NUL, so exactly one request of 6.
    EXPECT_EQ(heap.requests(), std::vector<std::size_t>{6});
}

// A null block comes back as a HeapText that tests false, not as a crash.
TEST(JoinTexts, AnAllocationThatGivesNothingGivesAnEmptyText) { EXPECT_FALSE(joinTexts({"ab", "cde"}, noMemory)); }

}  // namespace
}  // namespace realsuffix
