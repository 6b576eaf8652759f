// Positioned reads of real files, and the split detection of a real file
// through them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "detect/parallel_file_detection.h"
#include "detect/parallel_scan.h"
#include "platform/positioned_read.h"
#include "platform/file_reader.h"
#include "platform/heap.h"
#include "tests/detect/same_decision.h"
#include "tests/support/scratch_folder.h"

namespace realsuffix {
namespace {

// A file open for reading, closed when it goes (by the reader's own owner).
class OpenForReading {
public:
    explicit OpenForReading(const std::string& path) {
#ifdef _WIN32
        const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        handle_.reset(reinterpret_cast<std::intptr_t>(handle));
#else
        handle_.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
#endif
    }

    bool isOpen() const { return static_cast<bool>(handle_); }
    std::intptr_t handle() const { return handle_.get(); }

private:
    UniqueResource<NativeFilePolicy> handle_;
};

class ParallelFileDetectionTest : public test::ScratchFolderTest {
protected:
    ParallelFileDetectionTest() : ScratchFolderTest("realsuffix-parallel") {}
};

TEST_F(ParallelFileDetectionTest, ReadsAtAnOffset) {
    OpenForReading file(write("digits", "0123456789"));
    ASSERT_TRUE(file.isOpen());
    const struct {
        std::uint64_t offset;
        std::size_t capacity;
        std::string expected;
    } cases[] = {
        {0, 4, "0123"}, {3, 4, "3456"}, {8, 10, "89"}, {10, 4, ""}, {std::uint64_t{1} << 33, 4, ""},
    };
    for (const auto& c : cases) {
        char buffer[16] = {};
        const PositionedRead read = readAt(file.handle(), c.offset, buffer, c.capacity, false);
        ASSERT_EQ(read.status, PositionedReadStatus::ok) << c.offset;
        EXPECT_EQ(std::string(buffer, read.count), c.expected) << c.offset;
        // Asked for cached bytes only, the system either gives the same or
        // says it can't without waiting.
        std::memset(buffer, 0, sizeof buffer);
        const PositionedRead cached = readAt(file.handle(), c.offset, buffer, c.capacity, true);
        ASSERT_NE(cached.status, PositionedReadStatus::failed) << c.offset;
        if (cached.status == PositionedReadStatus::ok) {
            EXPECT_EQ(std::string(buffer, cached.count), c.expected);
        }
    }
}

TEST_F(ParallelFileDetectionTest, ReadOfAClosedHandleFails) {
    char buffer[4];
    EXPECT_EQ(readAt(-1, 0, buffer, sizeof buffer, false).status, PositionedReadStatus::failed);
}

void* refuse(std::size_t) { return nullptr; }

// A file long enough for two parts, with keywords around the seam and near
// the end: the same decision as the engine reading it in order.
TEST_F(ParallelFileDetectionTest, SplitDetectionOfALargeFile) {
    const std::uint64_t size = PartLayout{}.minPartBytes * 2 + 12345;
    ASSERT_EQ(partCount(size, 2), 2U);
    const std::size_t seam = static_cast<std::size_t>(size / 2 / PartLayout{}.alignment * PartLayout{}.alignment);
    std::string content(static_cast<std::size_t>(size), 'x');
    content.replace(0, 5, "%PDF-");
    content.replace(seam - 2, 5, "Excel");
    content.replace(content.size() - 10, 4, "Word");
    const std::string path = write("large.pdf", content);
    const struct {
        const char* name;
        std::uint64_t sizeAtOpen;
        unsigned threads;
        bool heapRefusesHelpers = false;
    } cases[] = {
        {"two threads", size, 2},
        {"one thread", size, 1},
        {"four threads", size, 4},
        // A writer added the word after the file was opened.
        {"word past the size at open", size - 9, 2},
        // The helpers' buffers come from the heap; without them the calling
        // thread scans alone, to the same answer.
        {"no heap for the helpers", size, 4, true},
    };
    for (const auto& c : cases) {
        OpenForReading file(path);
        ASSERT_TRUE(file.isOpen());
        std::vector<char> buffer(kWorkBufferBytes);
        FixedScanBuffer scanBuffer(buffer);
        const HeapAllocator heap = setHeapAllocatorForTesting(c.heapRefusesHelpers ? refuse : nullptr);
        const Detection detection = detectOpenFile(file.handle(), c.sizeAtOpen, c.threads, scanBuffer);
        setHeapAllocatorForTesting(heap);
        const Detection inOrder = detectFromBytes(std::string_view(content).substr(0, c.sizeAtOpen));
        EXPECT_EQ(detection.rule, inOrder.rule) << c.name;
        EXPECT_EQ(detection.position, inOrder.position) << c.name;
        EXPECT_FALSE(detection.readError) << c.name;
    }
}

}  // namespace
}  // namespace realsuffix
