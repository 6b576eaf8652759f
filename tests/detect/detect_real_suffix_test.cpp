// detectRealSuffix on real files through the platform's reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>
#endif

#include "detect/file_detection.h"
#include "texts/gbk_texts.h"
#include "tests/support/scratch_folder.h"
#ifdef _WIN32
#include "tests/support/unique_handle.h"
#endif

namespace realsuffix {
namespace {

namespace fs = std::filesystem;

// Each test gets its own scratch folder; write() puts a file there with the given content and
// returns its path.
class DetectRealSuffixTest : public test::ScratchFolderTest {
protected:
    DetectRealSuffixTest() : ScratchFolderTest("realsuffix-detect") {}
};

TEST_F(DetectRealSuffixTest, ReadsTheFileItNames) {
    // Content decides, not the name: a .txt that starts with a ZIP header comes out as .zip.
    EXPECT_EQ(detectRealSuffix(write("a.txt", "PK\x03\x04").c_str()), ".zip");
    EXPECT_EQ(detectRealSuffix(write("b.bin", "%PDF-1.7 made by Word").c_str()), ".doc");
    EXPECT_EQ(detectRealSuffix(write("c.mz", "MZ").c_str()), texts::kDllOrExe);
}

TEST_F(DetectRealSuffixTest, WhatCantBeReadIsUnknown) {
    const std::string folder = folder_.string();
    const std::string missing = (folder_ / "missing.bin").string();
    const std::string empty = write("empty.bin", "");
    // An empty path, a missing file, a folder and a zero-length file all give the unknown text,
    // not an error.
    for (const std::string& path : {std::string(), missing, folder, empty}) {
        EXPECT_EQ(detectRealSuffix(path.c_str()), texts::kUnknown) << '"' << path << '"';
    }
}

TEST_F(DetectRealSuffixTest, KeywordNearTheEndOfALargeFile) {
    // 3 << 20 is 3145728 bytes. The keyword fills the last five bytes, so the scan has to read the
    // whole file over many reads and still find it at the very end.
    std::string content(3 << 20, 'x');
    content.replace(content.size() - 5, 5, "Excel");
    EXPECT_EQ(detectRealSuffix(write("big.bin", content).c_str()), ".xls");
}

// A scan buffer that the heap can't give leaves the whole-content scan no
// room: the unknown text, and never the end of the program.
TEST_F(DetectRealSuffixTest, AScanBufferTheHeapCantGiveGivesUnknown) {
    // Word sits after 8192 filler bytes. The expectations show it is found only with a scan
    // buffer: the refusing allocator returns nullptr and get() gives an empty span, so the result
    // is unknown, while the default heap buffer finds .doc.
    const std::string path = write("late.bin", std::string(8192, 'x') + "Word");
    HeapScanBuffer refused([](std::size_t) -> void* { return nullptr; });
    EXPECT_TRUE(refused.get().empty());
    EXPECT_EQ(detectRealSuffix(path.c_str(), refused), texts::kUnknown);
    HeapScanBuffer given;
    EXPECT_EQ(detectRealSuffix(path.c_str(), given), ".doc");
}

#ifdef _WIN32
test::UniqueHandle openWith(const std::string& path, DWORD access, DWORD share, DWORD creation) {
    // The handle goes into a UniqueHandle, whose bool conversion the tests check before use.
    return test::ownFile(CreateFileA(path.c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST_F(DetectRealSuffixTest, FileOpenForWritingElsewhereIsUnknown) {
    const std::string path = write("busy.zip", "PK");
    {
        // The writer shares read and write access. Even so, while it is open the result is
        // unknown.
        test::UniqueHandle writer = openWith(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
        ASSERT_TRUE(writer);
        EXPECT_EQ(detectRealSuffix(path.c_str()), texts::kUnknown);
    }
    // Other readers don't stand in the way.
    test::UniqueHandle reader = openWith(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_TRUE(reader);
    EXPECT_EQ(detectRealSuffix(path.c_str()), ".zip");
}

TEST_F(DetectRealSuffixTest, GbkFileName) {
    // 视频.dat in code page 936.
    const std::string path = folder_.string() + "\\\xCA\xD3\xC6\xB5.dat";
    {
        // CREATE_NEW with no sharing is fine, because the handle is closed at the end of the
        // block, before detection opens the file.
        test::UniqueHandle file = openWith(path, GENERIC_WRITE, 0, CREATE_NEW);
        ASSERT_TRUE(file);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.get(), "FLV", 3, &written, nullptr));
    }
    EXPECT_EQ(detectRealSuffix(path.c_str()), ".flv");
}

// A sparse file larger than 4 GiB: 2^32 + 4096 bytes, with `head` at the start
// and `tail` ending 100 bytes before the end.
std::string makeSparseFile(const fs::path& path, const std::string& head, const std::string& tail) {
    const std::string name = path.string();
    test::UniqueHandle file = openWith(name, GENERIC_WRITE, 0, CREATE_ALWAYS);
    if (!file) return {};
    DWORD returned = 0;
    // Marking the file sparse keeps the unwritten middle, more than 4 GiB of it, from taking disk
    // space.
    DeviceIoControl(file.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    // 2^32 + 4096 = 4294971392 bytes.
    const LONGLONG size = (LONGLONG{1} << 32) + 4096;
    DWORD written = 0;
    WriteFile(file.get(), head.data(), static_cast<DWORD>(head.size()), &written, nullptr);
    LARGE_INTEGER at;
    // The tail ends 100 bytes before the end: for "Word" it starts at 4294971392 - 100 - 4 =
    // 4294971288.
    at.QuadPart = size - 100 - static_cast<LONGLONG>(tail.size());
    SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN);
    WriteFile(file.get(), tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr);
    at.QuadPart = size;
    // Moving the pointer to `size` and then calling SetEndOfFile sets the file's length. On
    // failure an empty name is returned, which the ASSERT_FALSE checks catch.
    SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN);
    if (!SetEndOfFile(file.get())) return {};
    return name;
}

TEST_F(DetectRealSuffixTest, FilesOver4GiBAreDetectedLikeAnyOther) {
    const std::string zip = makeSparseFile(folder_ / "huge.zip", "PK\x03\x04", "");
    ASSERT_FALSE(zip.empty());
    EXPECT_EQ(detectRealSuffix(zip.c_str()), ".zip");
    // The first file is removed before the second is made, so no more than one of the large files
    // exists at a time.
    fs::remove(zip);

    // Word is placed in the tail, past offset 2^32, while the expected result is .doc.
    const std::string doc = makeSparseFile(folder_ / "huge.doc", "\xD0\xCF\x11\xE0", "Word");
    ASSERT_FALSE(doc.empty());
    EXPECT_EQ(detectRealSuffix(doc.c_str()), ".doc");
}
#endif

}  // namespace
}  // namespace realsuffix
