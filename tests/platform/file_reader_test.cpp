// The reader on what is not a plain file: devices, pipes, folders, files that
// change while they are read. Nothing may wait for a writer or read without
// end; each case returns within a second with a reason.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <future>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <thread>
#endif

#include "detect/file_detection.h"
#include "platform/file_reader.h"
#include "texts/gbk_texts.h"
#include "tests/support/scratch_folder.h"
#ifdef _WIN32
#include "tests/support/unique_handle.h"
#endif

namespace realsuffix {
namespace {

namespace fs = std::filesystem;

// Runs `work`; a hang ends the whole test program with a message, since a
// stuck thread can't be taken back.
template <class Work>
auto withinASecond(const std::string& what, Work work) {
    auto future = std::async(std::launch::async, work);
    if (future.wait_for(std::chrono::seconds(1)) == std::future_status::timeout) {
        std::fprintf(stderr, "%s did not return within a second\n", what.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    return future.get();
}

struct Refusal {
    std::string name;
    std::string path;
    std::optional<OpenFailure> reason;  // nothing: any reason will do
};

void expectRefused(const Refusal& refusal) {
    const OpenFailure failure = withinASecond(refusal.name, [&] {
        ReadOnlyFile file = ReadOnlyFile::open(refusal.path.c_str());
        return file.isOpen() ? OpenFailure::none : file.failure();
    });
    EXPECT_NE(failure, OpenFailure::none) << refusal.name;
    if (refusal.reason) {
        EXPECT_EQ(failure, *refusal.reason) << refusal.name;
    }
    const std::string_view result = withinASecond(refusal.name, [&] { return detectRealSuffix(refusal.path.c_str()); });
    EXPECT_EQ(result, texts::kUnknown) << refusal.name;
}

// Reads everything the reader delivers.
std::string readAll(ReadOnlyFile& file) {
    std::string content;
    char block[65536];
    while (const std::optional<std::size_t> count = file.read(block, sizeof block)) {
        if (*count == 0) break;
        content.append(block, *count);
    }
    return content;
}

class FileReaderTest : public test::ScratchFolderTest {
protected:
    FileReaderTest() : ScratchFolderTest("realsuffix-reader") {}
};

TEST_F(FileReaderTest, ReadsARegularFileToItsEnd) {
    const std::string content = "PK" + std::string(200000, 'x');
    ReadOnlyFile file = ReadOnlyFile::open(write("plain.zip", content).c_str());
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.failure(), OpenFailure::none);
    EXPECT_EQ(readAll(file), content);
    char byte = 0;
    EXPECT_EQ(file.read(&byte, 1), std::optional<std::size_t>(0)) << "the end stays the end";
}

TEST_F(FileReaderTest, FilesThatCantBeOpenedSayWhy) {
    for (const Refusal& refusal : {
             Refusal{"empty path", "", OpenFailure::noSuchFile},
             Refusal{"missing file", (folder_ / "missing.bin").string(), OpenFailure::noSuchFile},
             Refusal{"inside a missing folder", (folder_ / "none" / "a.bin").string(), OpenFailure::noSuchFile},
             Refusal{"folder", folder_.string(), OpenFailure::isFolder},
         }) {
        expectRefused(refusal);
    }
}

#ifndef _WIN32
TEST_F(FileReaderTest, DevicesAndPipesAreNeverRead) {
    const std::string fifo = (folder_ / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const Refusal& refusal : {
             Refusal{"/dev/zero", "/dev/zero", OpenFailure::notRegularFile},
             Refusal{"/dev/urandom", "/dev/urandom", OpenFailure::notRegularFile},
             Refusal{"/dev/null", "/dev/null", OpenFailure::notRegularFile},
             Refusal{"FIFO without a writer", fifo, OpenFailure::notRegularFile},
         }) {
        expectRefused(refusal);
    }
}

TEST_F(FileReaderTest, FifoWhoseWriterNeverStops) {
    const std::string fifo = (folder_ / "endless").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Read and write ends in one descriptor: the open can't wait for a reader.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    std::atomic<bool> stop{false};
    std::thread writing([&] {
        const std::string chunk(4096, 'W');
        while (!stop) {
            if (::write(writer, chunk.data(), chunk.size()) < 0) std::this_thread::yield();
        }
    });
    expectRefused({"FIFO with an endless writer", fifo, OpenFailure::notRegularFile});
    stop = true;
    writing.join();
    ::close(writer);
}

TEST_F(FileReaderTest, ContentEndsAtTheSizeItHadWhenOpened) {
    // No keyword in the file when it is opened; another process then keeps
    // appending them. The reader delivers the bytes that were there.
    const std::string initial(3 << 20, 'x');
    const std::string path = write("growing.bin", initial);
    ReadOnlyFile file = ReadOnlyFile::open(path.c_str());
    ASSERT_TRUE(file.isOpen());
    const pid_t appender = fork();
    ASSERT_GE(appender, 0);
    if (appender == 0) {
        const int out = ::open(path.c_str(), O_WRONLY | O_APPEND);
        const char chunk[] = "Word Excel Word Excel ";
        for (;;) {
            if (::write(out, chunk, sizeof chunk - 1) < 0) _exit(1);
        }
    }
    // Let the appender get going before the reads begin.
    while (fs::file_size(path) == initial.size()) std::this_thread::yield();
    const std::string delivered = withinASecond("growing file", [&] { return readAll(file); });
    kill(appender, SIGKILL);
    waitpid(appender, nullptr, 0);
    EXPECT_EQ(delivered.size(), initial.size());
    EXPECT_EQ(delivered.find("Word"), std::string::npos);
}

TEST_F(FileReaderTest, AShrinkingFileGivesTheBytesThatCame) {
    const std::string path = write("shrinking.bin", std::string(1 << 20, 'x'));
    ReadOnlyFile file = ReadOnlyFile::open(path.c_str());
    ASSERT_TRUE(file.isOpen());
    fs::resize_file(path, 1000);
    EXPECT_EQ(readAll(file), std::string(1000, 'x'));
}

TEST_F(FileReaderTest, HolesArePassedOverWithoutReading) {
    // 15 TiB with no blocks but "Word" near the end (and one at the front),
    // and a file without holes: the holes go in one step each, and the bytes
    // come where they stand.
    constexpr std::uint64_t kSize = std::uint64_t{15} << 40;
    const std::string path = (folder_ / "huge").string();
    {
        const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(out, 0);
        ASSERT_EQ(::pwrite(out, "PK", 2, 0), 2);
        ASSERT_EQ(::pwrite(out, "Word", 4, static_cast<off_t>(kSize - 100)), 4);
        ASSERT_EQ(::ftruncate(out, static_cast<off_t>(kSize)), 0);
        const bool holesKnown = ::lseek(out, 65536, SEEK_DATA) > 65536;
        ::close(out);
        if (!holesKnown) GTEST_SKIP() << "this file system doesn't tell where its holes are";
    }
    ReadOnlyFile file = ReadOnlyFile::open(path.c_str());
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.skipHole(), 0u) << "data comes first";
    char buffer[4096];
    ASSERT_EQ(file.read(buffer, 2), std::optional<std::size_t>(2));
    std::uint64_t position = 2;
    // The rest of the first block is data (zeros); then one hole.
    const auto start = std::chrono::steady_clock::now();
    std::optional<std::uint64_t> wordAt;
    int reads = 0;
    for (std::optional<std::size_t> got; (got = file.read(buffer, sizeof buffer)) && *got > 0;) {
        ++reads;
        const std::size_t at = std::string_view(buffer, *got).find("Word");
        if (at != std::string_view::npos && !wordAt) wordAt = position + at;
        position += *got;
        position += file.skipHole();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LE(reads, 4);
    EXPECT_EQ(position, kSize);
    EXPECT_EQ(wordAt, std::optional<std::uint64_t>(kSize - 100));
    std::cout << "[ figures  ] a 15 TiB sparse file passed over in " << took.count() << " s\n";

    const std::string plain = write("plain.bin", std::string(10000, 'x'));
    ReadOnlyFile solid = ReadOnlyFile::open(plain.c_str());
    EXPECT_EQ(solid.skipHole(), 0u);
    EXPECT_EQ(readAll(solid), std::string(10000, 'x'));
}

TEST_F(FileReaderTest, UnreadablePermissionsSayWhy) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string path = write("locked.zip", "PK");
    fs::permissions(path, fs::perms::none);
    expectRefused({"file without read permission", path, OpenFailure::permissionDenied});
}
#else
TEST_F(FileReaderTest, DevicesAndPipesAreNeverRead) {
    // A pipe with a server that never writes: a read of it would wait forever.
    const std::string pipeName = "\\\\.\\pipe\\realsuffix-reader-" + std::to_string(GetCurrentProcessId());
    const test::UniqueHandle server = test::ownFile(CreateNamedPipeA(
        pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 4, 4096, 4096, 0, nullptr));
    ASSERT_TRUE(server);
    for (const Refusal& refusal : {
             Refusal{"CON", "CON", std::nullopt},
             Refusal{"NUL", "NUL", OpenFailure::notRegularFile},
             Refusal{"named pipe", pipeName, OpenFailure::notRegularFile},
             Refusal{"missing pipe", "\\\\.\\pipe\\realsuffix-no-such-pipe", std::nullopt},
         }) {
        expectRefused(refusal);
    }
}

TEST_F(FileReaderTest, FileHeldOpenForWritingIsInUse) {
    const std::string path = write("busy.zip", "PK");
    const test::UniqueHandle writer =
        test::ownFile(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer);
    expectRefused({"file held open for writing", path, OpenFailure::inUse});
}

#endif

}  // namespace
}  // namespace realsuffix
