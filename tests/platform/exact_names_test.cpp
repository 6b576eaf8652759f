// Opening, detecting and renaming files by their exact UTF-16 names, real
// files under Wine: names the ANSI code page can't express, names beside a
// look-alike twin, trailing spaces and dots, paths past MAX_PATH.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "detect/file_detection.h"
#include "platform/file_reader.h"
#include "platform/file_rename.h"
#include "platform/wide_text.h"
#include "tests/support/scratch_folder.h"
#include "texts/gbk_texts.h"

namespace realsuffix {
namespace {

const std::string kPng = "\x89PNG\r\n\x1A\n png";
const std::string kPdf = "%PDF-1.4 pdf";

std::wstring literal(const std::wstring& path) { return std::wstring(wideTextOf(literalPath(path))); }

bool writeFile(const std::wstring& path, const std::string& content) {
    const test::UniqueHandle file = test::ownFile(
        CreateFileW(literal(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
           written == content.size();
}

// The file names of `folder` and their contents, read by exact name.
std::map<std::wstring, std::string> listing(const std::wstring& folder) {
    std::map<std::wstring, std::string> files;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(literal(folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        std::string content;
        ReadOnlyFile file = ReadOnlyFile::open((folder + L"\\" + name).c_str());
        char block[256];
        while (const std::optional<std::size_t> count = file.read(block, sizeof block)) {
            if (*count == 0) break;
            content.append(block, *count);
        }
        files[name] = file.isOpen() ? content : "(not opened)";
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return files;
}

// A folder under the temporary folder for one test, removed after it with
// everything in it, by exact names.
class ExactNames : public ::testing::Test {
protected:
    test::ScratchFolder scratch_{"realsuffix_exact"};
    const std::wstring folder_ = scratch_.widePath();
};

// Each name holds a PNG; its twin, the name that Windows' ordinary rules or
// the ANSI code page would turn it into, holds a PDF.
struct NamePair {
    const char* name;
    std::wstring file;
    std::wstring twin;  // empty: none
};

std::vector<NamePair> namePairs() {
    return {
        {"hangul", L"\xC0AC\xC9C4.dat", L"??.dat"},    {"emoji", L"\xD83D\xDE00.dat", L""},
        {"look_alike", L"p\x00E2te.dat", L"pate.dat"}, {"trailing_space", L"a.dat ", L"a.dat"},
        {"trailing_dot", L"b.dat.", L"b.dat"},         {"gbk", L"\x56FE\x7247.dat", L""},
        {"gbk_trail_byte_5c", L"\x904B.dat", L""},
    };
}

TEST_F(ExactNames, OpenDetectAndRenameTheNamedFileNotItsTwin) {
    for (const NamePair& pair : namePairs()) {
        const std::wstring path = folder_ + L"\\" + pair.file;
        ASSERT_TRUE(writeFile(path, kPng)) << pair.name;
        // '?' can't be in a name: that twin stands for the file a wrong name would miss.
        const bool twin = !pair.twin.empty() && pair.twin.find(L'?') == std::wstring::npos;
        if (twin) {
            ASSERT_TRUE(writeFile(folder_ + L"\\" + pair.twin, kPdf)) << pair.name;
        }

        EXPECT_EQ(detectRealSuffix(path.c_str()), ".png") << pair.name;
        EXPECT_EQ(renameWithoutReplacing(path.c_str(), (path + L".png").c_str()), RenameOutcome::renamed) << pair.name;
        std::map<std::wstring, std::string> expected{{pair.file + L".png", kPng}};
        if (twin) expected[pair.twin] = kPdf;
        EXPECT_EQ(listing(folder_), expected) << pair.name;
        test::removeWideTree(folder_);  // empty again for the next pair
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
}

TEST_F(ExactNames, APathPastMaxPathIsOpenedAndRenamed) {
    const std::wstring inner = folder_ + L"\\" + std::wstring(150, L'f');
    ASSERT_TRUE(CreateDirectoryW(literal(inner).c_str(), nullptr));
    const std::wstring path = inner + L"\\" + std::wstring(150, L'n') + L".dat";
    ASSERT_GT(path.size(), 300u);
    ASSERT_TRUE(writeFile(path, kPng));
    EXPECT_EQ(detectRealSuffix(path.c_str()), ".png");
    EXPECT_EQ(renameWithoutReplacing(path.c_str(), (path + L".png").c_str()), RenameOutcome::renamed);
    const std::map<std::wstring, std::string> expected{{std::wstring(150, L'n') + L".dat.png", kPng}};
    EXPECT_EQ(listing(inner), expected);
}

TEST_F(ExactNames, FailuresAreTheReaderAndTheRenamesOwn) {
    const std::wstring file = folder_ + L"\\a.dat ";
    const std::wstring taken = folder_ + L"\\a.dat .png";
    ASSERT_TRUE(writeFile(file, kPng));
    ASSERT_TRUE(writeFile(taken, kPdf));
    struct Refusal {
        const char* name;
        std::wstring path;
        OpenFailure reason;
    };
    const Refusal refusals[] = {
        {"empty", L"", OpenFailure::noSuchFile},
        {"missing", folder_ + L"\\gone.dat", OpenFailure::noSuchFile},
        {"folder", folder_, OpenFailure::isFolder},
    };
    for (const Refusal& refusal : refusals) {
        const ReadOnlyFile opened = ReadOnlyFile::open(refusal.path.c_str());
        EXPECT_FALSE(opened.isOpen()) << refusal.name;
        EXPECT_EQ(opened.failure(), refusal.reason) << refusal.name;
        EXPECT_EQ(detectRealSuffix(refusal.path.c_str()), texts::kUnknown) << refusal.name;
    }
    EXPECT_EQ(ReadOnlyFile::open(static_cast<const wchar_t*>(nullptr)).failure(), OpenFailure::noSuchFile);

    // Held open for writing by another: refused as in use, as by ANSI name.
    {
        const test::UniqueHandle writer =
            test::ownFile(CreateFileW(literal(file).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(writer);
        EXPECT_EQ(ReadOnlyFile::open(file.c_str()).failure(), OpenFailure::inUse);
    }

    EXPECT_EQ(renameWithoutReplacing(file.c_str(), taken.c_str()), RenameOutcome::targetExists);
    EXPECT_EQ(renameWithoutReplacing((folder_ + L"\\gone.dat").c_str(), (folder_ + L"\\x").c_str()),
              RenameOutcome::noSuchFile);
    EXPECT_EQ(renameWithoutReplacing(L"", (folder_ + L"\\x").c_str()), RenameOutcome::noSuchFile);
    const std::map<std::wstring, std::string> unchanged{{L"a.dat ", kPng}, {L"a.dat .png", kPdf}};
    EXPECT_EQ(listing(folder_), unchanged);
}

TEST(WideFromAnsi, ConvertsWithTheAnsiCodePage) {
    struct Row {
        const char* name;
        std::string ansi;
        std::wstring wide;
    };
    const Row rows[] = {
        {"empty", "", L""},
        {"ascii", ".png", L".png"},
        {"gbk", "\xCD\xBC\xC6\xAC", L"\x56FE\x7247"},                      // 图片
        {"trail_byte_5c", "\xDF\x5C.dat", L"\x904B.dat"},                  // 運.dat
        {"dll_or_exe", std::string(texts::kDllOrExe), L".dll\x6216.exe"},  // .dll或.exe
    };
    for (const Row& row : rows) EXPECT_EQ(wideTextOf(wideFromAnsi(row.ansi, heapAlloc)), row.wide) << row.name;
}

}  // namespace
}  // namespace realsuffix
