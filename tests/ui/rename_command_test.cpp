#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/stand_in_window.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/child_process.h"
#include "texts/gbk_texts.h"

namespace realsuffix {
namespace {

using test::ChildProcess;
using test::StandInWindow;

// What a folder holds: name -> content; a name ending in '\' is a folder,
// listed with what it holds in turn.
using Listing = std::map<std::string, std::string>;

// The size and an FNV-1a hash of `content`: two listings with the same
// fingerprints hold the same names with the same bytes.
std::string fingerprint(const std::string& content) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : content) hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    char text[48];
    std::snprintf(text, sizeof text, "%zu bytes, %016llx", content.size(), static_cast<unsigned long long>(hash));
    return text;
}

Listing fingerprints(const Listing& listing) {
    Listing result;
    for (const auto& [name, content] : listing) result[name] = name.back() == '\\' ? "" : fingerprint(content);
    return result;
}

// The whole content of the file `path`.
std::string fileContent(const std::string& path) {
    const test::UniqueHandle file =
        test::ownFile(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return "<unreadable>";
    std::string content;
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr) && count > 0) content.append(buffer, count);
    return content;
}

void listInto(const std::string& path, const std::string& prefix, Listing& listing) {
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = entry.cFileName;
        if (name == "." || name == "..") continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            listing[prefix + name + "\\"] = "";
            listInto(path + "\\" + name, prefix + name + "\\", listing);
        } else {
            listing[prefix + name] = fingerprint(fileContent(path + "\\" + name));
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

Listing listFolder(const std::string& path) {
    Listing listing;
    listInto(path, "", listing);
    return listing;
}

// A scratch folder made the current directory for the life of the object:
// the program runs with its own folder as the current directory, so
// relative names resolve against a known place.
class CurrentScratchFolder {
public:
    CurrentScratchFolder() {
        char previous[MAX_PATH];
        GetCurrentDirectoryA(sizeof previous, previous);
        previous_ = previous;
        SetCurrentDirectoryA(scratch_.bytes().c_str());
    }
    // Back out first: a current directory can't be removed.
    ~CurrentScratchFolder() { SetCurrentDirectoryA(previous_.c_str()); }
    CurrentScratchFolder(const CurrentScratchFolder&) = delete;
    CurrentScratchFolder& operator=(const CurrentScratchFolder&) = delete;

    const std::string& path() const { return scratch_.bytes(); }

    // Makes the files and folders of `listing`, in name order, so that a
    // folder is made before what it holds.
    void fill(const Listing& listing) const {
        for (const auto& [name, content] : listing) {
            if (name.back() == '\\') {
                CreateDirectoryA((path() + "\\" + name).c_str(), nullptr);
                continue;
            }
            scratch_.write(name, content, false);
        }
    }

private:
    test::ScratchFolder scratch_{"realsuffix-rename"};
    std::string previous_;
};

const std::string kVideo = "\xCA\xD3\xC6\xB5";  // 视频
const std::string kAbsolute = "<scratch>";      // stands for the scratch folder's full path

std::string withScratch(const std::string& text, const std::string& scratch) {
    return text.rfind(kAbsolute, 0) == 0 ? scratch + text.substr(kAbsolute.size()) : text;
}

// `size` bytes of every value, in an order that depends on `seed`: content
// that a rename which copied, cut or mixed up files could not keep intact.
std::string varied(std::size_t size, unsigned seed) {
    std::string content(size, '\0');
    for (std::size_t index = 0; index < size; ++index) {
        content[index] = static_cast<char>((index * 131 + index / 251 + seed * 7) & 0xFF);
    }
    return content;
}

// Starts another process that holds `path` open without delete sharing, and
// waits until it does; null when it can't.
std::unique_ptr<ChildProcess> holdOpenElsewhere(const std::string& path) {
    auto child =
        std::make_unique<ChildProcess>("\"" + test::besideThisProgram("hold_file.exe") + "\" \"" + path + "\"");
    if (!child->started()) return nullptr;
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Held, the file can no longer be opened for deletion.
        {
            // Closed again before the holder is waited for: while it is
            // open, the holder can't open the file either.
            const test::UniqueHandle probe =
                test::ownFile(CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
            if (!probe && GetLastError() == ERROR_SHARING_VIOLATION) return child;
        }
        if (child->exitCode(50)) return nullptr;  // it couldn't open the file
    }
    return nullptr;
}

// Ends the holder and waits until the file is free again.
void endHolder(std::unique_ptr<ChildProcess>& holder) {
    if (!holder) return;
    TerminateProcess(holder->handle(), 0);
    WaitForSingleObject(holder->handle(), 10000);
    holder.reset();
}

TEST(AppendSuffixToName, RenamesToTheLeftBoxFollowedByTheRightBox) {
    struct Row {
        const char* name;
        Listing before;
        std::string left;
        std::string right;
        int clicks;
        Listing after;
        bool sourceHeldOpenElsewhere = false;
        // What may come instead where the file system takes the new name.
        std::optional<Listing> orAfter = std::nullopt;
    };
    const std::string unknown(texts::kUnknown);
    const std::string dllOrExe(texts::kDllOrExe);
    // Where the rename must fail, source and target hold more than a block.
    const std::string source = varied(300 * 1024 + 7, 1);
    const std::string target = varied(200 * 1024 + 3, 2);
    std::vector<Row> rows = {
        {"suffix_after_the_old_one", {{"clip.dat", "v"}}, kAbsolute + "\\clip.dat", ".mp4", 1, {{"clip.dat.mp4", "v"}}},
        {"gbk_name",
         {{kVideo + ".dat", "v"}},
         kAbsolute + "\\" + kVideo + ".dat",
         ".mp4",
         1,
         {{kVideo + ".dat.mp4", "v"}}},
        {"dll_or_exe_appended_whole",
         {{"clip.bin", "x"}},
         kAbsolute + "\\clip.bin",
         dllOrExe,
         1,
         {{"clip.bin" + dllOrExe, "x"}}},
        {"unknown_appended_too",
         {{"clip.dat", "v"}},
         kAbsolute + "\\clip.dat",
         unknown,
         1,
         {{"clip.dat" + unknown, "v"}}},
        {"empty_right_box_keeps_the_name", {{"clip.dat", "v"}}, kAbsolute + "\\clip.dat", "", 1, {{"clip.dat", "v"}}},
        {"empty_left_box_does_nothing",
         {{"clip.dat", "v"}, {".mp4", "dot"}},
         "",
         ".mp4",
         1,
         {{"clip.dat", "v"}, {".mp4", "dot"}}},
        {"existing_target_is_kept",
         {{"clip.dat", source}, {"clip.dat.mp4", target}},
         kAbsolute + "\\clip.dat",
         ".mp4",
         1,
         {{"clip.dat", source}, {"clip.dat.mp4", target}}},
        {"existing_target_folder_is_kept",
         {{"clip.dat", source}, {"clip.dat.mp4\\", ""}, {"clip.dat.mp4\\inside.dat", target}},
         kAbsolute + "\\clip.dat",
         ".mp4",
         1,
         {{"clip.dat", source}, {"clip.dat.mp4\\", ""}, {"clip.dat.mp4\\inside.dat", target}}},
        {"folder_renamed_with_its_content",
         {{"clips\\", ""}, {"clips\\a.txt", "a"}},
         kAbsolute + "\\clips",
         ".mp4",
         1,
         {{"clips.mp4\\", ""}, {"clips.mp4\\a.txt", "a"}}},
        {"second_click_changes_nothing",
         {{"clip.dat", "v"}},
         kAbsolute + "\\clip.dat",
         ".mp4",
         2,
         {{"clip.dat.mp4", "v"}}},
        {"relative_name_in_the_current_directory", {{"clip.dat", "v"}}, "clip.dat", ".mp4", 1, {{"clip.dat.mp4", "v"}}},
        {"no_such_file", {{"clip.dat", source}}, kAbsolute + "\\other.dat", ".mp4", 1, {{"clip.dat", source}}},
        {"source_held_open_elsewhere",
         {{"clip.dat", source}},
         kAbsolute + "\\clip.dat",
         ".mp4",
         1,
         {{"clip.dat", source}},
         true},
    };
    // No file name may hold any of these. Windows reads a ':' after the
    // drive as the start of a stream name and refuses the rename; Wine's
    // file system takes it in a name, and the file is renamed whole.
    for (const char invalid : std::string("<>:\"|?*")) {
        const std::string suffix = std::string(".mp") + invalid + "4";
        rows.push_back({"invalid_character_in_the_new_name",
                        {{"clip.dat", source}},
                        kAbsolute + "\\clip.dat",
                        suffix,
                        1,
                        {{"clip.dat", source}},
                        false});
        if (invalid == ':') rows.back().orAfter = Listing{{"clip.dat" + suffix, source}};
    }
    StandInWindow stand;
    for (const Row& row : rows) {
        const CurrentScratchFolder scratch;
        scratch.fill(row.before);
        const std::string left = withScratch(row.left, scratch.path());
        stand.setTexts(left, row.right);
        std::unique_ptr<ChildProcess> holder;
        if (row.sourceHeldOpenElsewhere) {
            holder = holdOpenElsewhere(left);
            ASSERT_TRUE(holder) << row.name << ": no process holds the file";
        }
        for (int click = 0; click < row.clicks; ++click) appendSuffixToName(stand.boxes());
        endHolder(holder);
        const Listing listed = listFolder(scratch.path());
        const bool renamedWhole = row.orAfter && listed == fingerprints(*row.orAfter);
        if (!renamedWhole) {
            EXPECT_EQ(listed, fingerprints(row.after)) << row.name << " " << row.right;
        }
        EXPECT_EQ(stand.leftText(), left) << row.name << ": the left box keeps the old name";
        EXPECT_EQ(stand.rightText(), row.right) << row.name;
    }
}

}  // namespace
}  // namespace realsuffix
