/*
 * Tests for putting GBK text on the Windows clipboard: building a global memory block that holds
 * the bytes and a NUL, handing that block to the clipboard, and setting clipboard text as one
 * call. A replaceable block allocator, swapped in for a scope through
 * setGlobalAllocatorForTesting, makes the block either fail to appear or appear unlockable. The
 * checks then require that setClipboardText returns false, that the block it made is freed, and
 * that the clipboard is left closed and emptied of the text it held before.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "platform/clipboard.h"
#include "tests/support/clipboard_contents.h"

namespace realsuffix {
namespace {

TEST(GlobalTextBlock, HoldsTheBytesAndANul) {
    const UniqueGlobal block = globalTextBlock("\xCA\xD3\xC6\xB5");  // 视频
    ASSERT_TRUE(block);
    // GlobalSize may round the size up, so only a lower bound is checked: four bytes plus the NUL.
    EXPECT_GE(GlobalSize(block.get()), 5u);
    const ScopedGlobalLock lock(block.get());
    EXPECT_STREQ(lock.bytes(), "\xCA\xD3\xC6\xB5");
}

TEST(HandToClipboard, RefusedBlockIsFreed) {
    // Not opened by this thread, the clipboard refuses every block.
    UniqueGlobal block = globalTextBlock("refused");
    // The handle is copied before the block is moved away, so that it can still be asked about
    // afterwards.
    const HGLOBAL handle = block.get();
    ASSERT_NE(GlobalFlags(handle), static_cast<UINT>(GMEM_INVALID_HANDLE));
    EXPECT_FALSE(handToClipboard(CF_TEXT, std::move(block)));
    // On refusal handToClipboard frees the block it was given, and the old handle then reports
    // GMEM_INVALID_HANDLE.
    EXPECT_EQ(GlobalFlags(handle), static_cast<UINT>(GMEM_INVALID_HANDLE));
}

TEST(SetClipboardText, TrueOnceTheClipboardOwnsTheText) {
    EXPECT_TRUE(setClipboardText("abc"));
    EXPECT_EQ(test::readClipboard().text(), std::optional<std::string>("abc"));
}

// --- When no block can be had ---------------------------------------------------

int blockRequests = 0;
// Recorded so that the test can check afterwards whether the block nobody took was freed.
HGLOBAL lastBlockMade = nullptr;

HGLOBAL noBlock(UINT, SIZE_T) {
    ++blockRequests;
    return nullptr;
}

// A block that exists but can't be locked: discarded right after it is made.
HGLOBAL discardedBlock(UINT flags, SIZE_T bytes) {
    ++blockRequests;
    // Discarding a discardable block leaves a valid handle whose lock fails.
    lastBlockMade = GlobalDiscard(GlobalAlloc(flags | GMEM_DISCARDABLE, bytes));
    return lastBlockMade;
}

// The block allocator of globalTextBlock replaced while the object lives.
class ScopedGlobalAllocator {
public:
    // The allocator returned by the hook is kept and put back by the destructor, even when an
    // assertion leaves the scope early. Copies are deleted so that the restore happens only once.
    explicit ScopedGlobalAllocator(GlobalAllocator allocator) : previous_(setGlobalAllocatorForTesting(allocator)) {}
    ~ScopedGlobalAllocator() { setGlobalAllocatorForTesting(previous_); }
    ScopedGlobalAllocator(const ScopedGlobalAllocator&) = delete;
    ScopedGlobalAllocator& operator=(const ScopedGlobalAllocator&) = delete;

private:
    GlobalAllocator previous_;
};

// True when another thread can open the clipboard: nobody holds it open.
bool clipboardIsClosed() {
    bool opened = false;
    // The attempt is made from a fresh thread, so the answer does not depend on anything this
    // thread holds open.
    std::thread([&] { opened = ClipboardSession().isOpen(); }).join();
    return opened;
}

TEST(SetClipboardText, WithoutABlockTheClipboardIsClosedEmpty) {
    struct Row {
        const char* name;
        GlobalAllocator allocator;
        bool makesABlock;
    };
    const Row rows[] = {
        {"no_block_at_all", noBlock, false},
        {"a_block_that_cant_be_locked", discardedBlock, true},
    };
    for (const Row& row : rows) {
        // Known text is placed first, so that the test can see it removed.
        ASSERT_TRUE(setClipboardText("held before")) << row.name;
        blockRequests = 0;
        lastBlockMade = nullptr;
        bool set = true;
        {
            // The inner scope ends before the checks, so the real allocator is already back when
            // the clipboard is read.
            const ScopedGlobalAllocator allocator(row.allocator);
            set = setClipboardText("abc");
        }
        EXPECT_FALSE(set) << row.name;
        // Exactly one request: setClipboardText does not try again after a failed block.
        EXPECT_EQ(blockRequests, 1) << row.name;
        EXPECT_EQ(lastBlockMade != nullptr, row.makesABlock) << row.name;
        if (lastBlockMade != nullptr) {
            EXPECT_EQ(GlobalFlags(lastBlockMade), static_cast<UINT>(GMEM_INVALID_HANDLE))
                << row.name << ": the block nobody took is freed";
        }
        EXPECT_TRUE(clipboardIsClosed()) << row.name;
        const test::ClipboardContent content = test::readClipboard();
        // The clipboard was emptied although the new text never arrived.
        EXPECT_TRUE(content.formats.empty()) << row.name << ": the old text is gone";
        EXPECT_EQ(content.text(), std::nullopt) << row.name;
    }
    // The allocator is back: the next text reaches the clipboard.
    EXPECT_TRUE(setClipboardText("after"));
    EXPECT_EQ(test::readClipboard().text(), std::optional<std::string>("after"));
}

}  // namespace
}  // namespace realsuffix
