// "-": standard input read to its end through a real pipe, and the streams a
// user names for path lists.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "detect/stream_detection.h"
#include "tests/support/scratch_folder.h"
#include "texts/gbk_texts.h"

namespace realsuffix {
namespace {

class StreamDetectionTest : public test::ScratchFolderTest {
protected:
    StreamDetectionTest() : ScratchFolderTest("stream-detection") {}
};

// Makes a pipe standard input for the test's span and gives it back after.
class PipedStandardInput {
public:
    PipedStandardInput() {
        int ends[2] = {-1, -1};
        EXPECT_EQ(::pipe(ends), 0);
        saved_ = ::dup(STDIN_FILENO);
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
        writeEnd_ = ends[1];
    }
    ~PipedStandardInput() {
        if (writeEnd_ >= 0) ::close(writeEnd_);
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    PipedStandardInput(const PipedStandardInput&) = delete;
    PipedStandardInput& operator=(const PipedStandardInput&) = delete;

    // Writes `filler` bytes of 'a' between `head` and `tail`, then closes the
    // pipe; true when every byte was taken by the reader.
    bool feed(const std::string& head, std::size_t filler, const std::string& tail) {
        bool whole = writeAll(head);
        const std::string block(1 << 16, 'a');
        for (std::size_t left = filler; left > 0 && whole; left -= std::min(left, block.size()))
            whole = writeAll(std::string_view(block).substr(0, std::min(left, block.size())));
        whole = whole && writeAll(tail);
        ::close(writeEnd_);
        writeEnd_ = -1;
        return whole;
    }

private:
    bool writeAll(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t put = ::write(writeEnd_, bytes.data(), bytes.size());
            if (put <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
        return true;
    }

    int saved_ = -1;
    int writeEnd_ = -1;
};

TEST(StreamDetection, StandardInputThroughAPipe) {
    const struct {
        const char* name;
        std::string head;
        std::size_t filler;
        std::string tail;
        std::string_view result;
    } cases[] = {
        // 64 MiB: far past every buffer, so the scan has to stream.
        {"keyword at the very end", "", std::size_t{64} << 20, "Excel", ".xls"},
        // Decided by its first bytes; the rest must still be taken, or the
        // writer would be left with a broken pipe.
        {"decided at once, then drained", "%PDF-1.7", std::size_t{8} << 20, "", ".pdf"},
        {"empty", "", 0, "", texts::kUnknown},
    };
    for (const auto& c : cases) {
        PipedStandardInput input;
        bool whole = false;
        std::thread writer([&] { whole = input.feed(c.head, c.filler, c.tail); });
        HeapScanBuffer scanBuffer;
        const FileDetection outcome = detectStandardInput(scanBuffer);
        writer.join();
        EXPECT_EQ(outcome.openFailure, OpenFailure::none) << c.name;
        EXPECT_EQ(outcome.detection.result, c.result) << c.name;
        EXPECT_TRUE(whole) << c.name;
    }
}

TEST_F(StreamDetectionTest, NamedStreams) {
    EXPECT_EQ(InputStream::open((folder_ / "missing").c_str()).failure(), OpenFailure::noSuchFile);
    EXPECT_EQ(InputStream::open(folder_.c_str()).failure(), OpenFailure::isFolder);
    EXPECT_EQ(InputStream::open("").failure(), OpenFailure::noSuchFile);

    // A FIFO, as a shell's process substitution hands over: read as it comes.
    const std::string fifo = (folder_ / "list").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        const int descriptor = ::open(fifo.c_str(), O_WRONLY);
        EXPECT_EQ(::write(descriptor, "a\nb\n", 4), 4);
        ::close(descriptor);
    });
    InputStream stream = InputStream::open(fifo.c_str());
    ASSERT_TRUE(stream.isOpen());
    std::string got;
    char buffer[3];
    for (std::optional<std::size_t> n; (n = stream.read(buffer, sizeof buffer)) && *n > 0;) got.append(buffer, *n);
    writer.join();
    EXPECT_EQ(got, "a\nb\n");
}

}  // namespace
}  // namespace realsuffix
