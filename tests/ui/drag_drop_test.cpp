// A file dragged by another program through the system's drag loop, with
// real mouse input, lands in the left box and its result in the right one.
#include "tests/support/scratch_folder.h"
#include "tests/support/child_process.h"
#include "tests/support/wide_files.h"
#include "tests/ui/window_fixture.h"

#include <string>
#include <vector>

#include "texts/gbk_texts.h"

namespace realsuffix::test {
namespace {

using enum ControlName;

// Runs `commandLine` to its end while this thread's window goes on handling
// its messages, as the drop calls into it arrive as messages.
template <class CommandLine>
DWORD runWhilePumping(CommandLine commandLine, MainWindow& window) {
    const ChildProcess child(std::move(commandLine));
    if (!child.started()) return 0xFFFFFFFF;
    const DWORD deadline = GetTickCount() + 30000;
    const HANDLE process = child.handle();
    while (MsgWaitForMultipleObjects(1, &process, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           GetTickCount() < deadline) {
        pumpMessages(window);
    }
    const std::optional<DWORD> exitCode = child.exitCode(0);
    pumpMessages(window);
    return exitCode.value_or(0xFFFFFFFF);  // a child still running is ended by its owner
}

// Drags `path` with the mouse from another program and drops it on the
// middle of `control`; returns the drag source's exit code.
DWORD dragOnto(MainWindow& window, ControlName control, const std::string& path) {
    RECT rect;
    GetWindowRect(window.control(control), &rect);
    const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    const std::string commandLine = "\"" + besideThisProgram("drag_source.exe") + "\" " + std::to_string(centre.x) +
                                    " " + std::to_string(centre.y) + " \"" + path + "\"";
    return runWhilePumping(commandLine, window);
}

enum class ListForm { ansi, wide };

// Drags `paths` with the mouse from another program onto the middle of the
// left box, as a list of ANSI names or of UTF-16 names as the shell makes.
DWORD dragOntoLeftBox(MainWindow& window, const std::vector<std::wstring>& paths, ListForm form) {
    RECT rect;
    GetWindowRect(window.control(EditBox1), &rect);
    std::wstring commandLine =
        L"\"" + std::wstring(wideTextOf(wideFromAnsi(besideThisProgram("drag_source.exe"), heapAlloc))) + L"\" " +
        (form == ListForm::wide ? L"--wide " : L"") + std::to_wstring((rect.left + rect.right) / 2) + L" " +
        std::to_wstring((rect.top + rect.bottom) / 2);
    for (const std::wstring& path : paths) commandLine += L" \"" + path + L"\"";
    return runWhilePumping(commandLine, window);
}

TEST(DragDrop, OnlyTheLeftBoxTakesAFileDraggedOntoIt) {
    const ScopedOle ole;
    MainWindow window;
    ASSERT_TRUE(openWindow(window));
    const ScratchFolder folder("realsuffix_drag");
    const std::string path = folder.write("dragged.bin", "GIF89a\x01");
    SetWindowTextA(window.control(EditBox1), "typed");
    SetWindowTextA(window.control(EditBox2), "before");

    // Refused over the right box and over a button: nothing changes.
    for (ControlName elsewhere : {EditBox2, Button3}) {
        EXPECT_EQ(dragOnto(window, elsewhere, path), 0u) << static_cast<int>(elsewhere);
        EXPECT_EQ(windowText(window.control(EditBox1)), "typed") << static_cast<int>(elsewhere);
        EXPECT_EQ(windowText(window.control(EditBox2)), "before") << static_cast<int>(elsewhere);
    }

    EXPECT_EQ(dragOnto(window, EditBox1, path), 0u);
    EXPECT_EQ(windowText(window.control(EditBox1)), path);
    EXPECT_EQ(windowText(window.control(EditBox2)), ".gif");
}

const std::string kPng = "\x89PNG\r\n\x1A\n dropped";
const std::string kPdf = "%PDF-1.4 twin";

// A file holding a PNG, and beside it its twin holding a PDF: the file that
// a name changed on its way (by the ANSI code page's look-alike letters or by
// Windows' stripping of trailing spaces and dots) would reach instead.
struct DroppedName {
    const char* name;
    std::wstring file;  // under the scratch folder; a '\' makes a folder first
    std::wstring twin;  // empty: none
    bool ansiToo;       // the ANSI code page expresses it: dropped in both list forms
};

const DroppedName kDroppedNames[] = {
    {"hangul", L"\xC0AC\xC9C4.dat", L"", false},            // 사진.dat
    {"emoji", L"\xD83D\xDE00.dat", L"", false},             // 😀.dat
    {"diaeresis", L"na\x00EFve.dat", L"naive.dat", false},  // naïve.dat
    {"sharp_s_dash_umlaut",
     L"Stra\x00DF"
     L"e\x2013\x00E4.dat",
     L"", false},                                                      // Straße–ä.dat
    {"look_alike_beside_twin", L"p\x00E2te.dat", L"pate.dat", false},  // pâte.dat
    {"trailing_space_beside_twin", L"a.dat ", L"a.dat", false},
    {"trailing_dot_beside_twin", L"a.dat.", L"a.dat", false},
    {"path_of_300_characters", std::wstring(150, L'f') + L"\\" + std::wstring(140, L'n') + L".dat", L"", true},
    {"gbk", L"\x56FE\x7247.dat", L"", true},                // 图片.dat
    {"gbk_trail_byte_5c", L"\x904B\x8AA0.dat", L"", true},  // 運誠.dat: trail bytes 0x5C
};

class DroppedFileNames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ole_.emplace();
        window_.emplace();
        opened_ = openWindow(*window_);
    }
    static void TearDownTestSuite() {
        window_.reset();
        ole_.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(opened_);
        SetForegroundWindow(window_->handle());
        pumpMessages(*window_);
    }

    // Makes the file of `row` and its twin in `folder`; returns the file's path.
    static std::wstring makeFiles(const ScratchFolder& folder, const DroppedName& row) {
        const std::wstring path = folder.widePath() + L"\\" + row.file;
        const std::size_t lastSeparator = row.file.rfind(L'\\');
        if (lastSeparator != std::wstring::npos) {
            CreateDirectoryW(literalName(folder.widePath() + L"\\" + row.file.substr(0, lastSeparator)).c_str(),
                             nullptr);
        }
        EXPECT_TRUE(writeWideFile(path, kPng)) << row.name;
        if (!row.twin.empty()) {
            EXPECT_TRUE(writeWideFile(folder.widePath() + L"\\" + row.twin, kPdf)) << row.name;
        }
        return path;
    }

    static MainWindow& window() { return *window_; }
    static std::string left() { return windowText(window_->control(EditBox1)); }
    static std::string right() { return windowText(window_->control(EditBox2)); }

    inline static std::optional<ScopedOle> ole_;
    inline static std::optional<MainWindow> window_;
    inline static bool opened_ = false;
};

TEST_F(DroppedFileNames, TheDroppedFileIsTheOneExaminedAndRenamed) {
    for (const ListForm form : {ListForm::wide, ListForm::ansi}) {
        for (const DroppedName& row : kDroppedNames) {
            if (form == ListForm::ansi && !row.ansiToo) continue;
            const std::string name =
                std::string(row.name) + (form == ListForm::wide ? " (UTF-16 list)" : " (ANSI list)");
            const ScratchFolder folder("realsuffix_names");
            const std::wstring path = makeFiles(folder, row);
            const WideListing before = listWide(folder.widePath());

            ASSERT_EQ(dragOntoLeftBox(window(), {path}, form), 0u) << name;
            // The left box shows the name in ANSI, as the shell's ANSI form gives it.
            EXPECT_EQ(left(), ansiOf(path)) << name;
            EXPECT_EQ(right(), ".png") << name;

            clickButton(window(), ControlName::Button6);
            WideListing after = before;
            const std::string relative = utf8Of(row.file);
            after[relative + ".png"] = after[relative];
            after.erase(relative);
            EXPECT_EQ(listWide(folder.widePath()), after) << name << ": only the dropped file is renamed";
            EXPECT_EQ(left(), ansiOf(path)) << name;
        }
    }
}

// After the user changes the left box, the rename takes the box's text as a
// path again, and the dropped file stays as it is.
TEST_F(DroppedFileNames, AChangedLeftBoxNamesTheFileToRename) {
    const std::wstring hangul = L"\xC0AC\xC9C4.dat";  // 사진.dat
    enum class Change { typedFile, typedMissing, cleared, droppedTwo };
    struct Row {
        const char* name;
        Change change;
        bool typedFileRenamed;
    };
    const Row rows[] = {
        {"typed_path_of_another_file", Change::typedFile, true},
        {"typed_path_of_no_file", Change::typedMissing, false},
        {"cleared", Change::cleared, false},
        {"dropped_two_files", Change::droppedTwo, false},
    };
    for (const Row& row : rows) {
        const ScratchFolder folder("realsuffix_typed");
        const std::wstring dropped = folder.widePath() + L"\\" + hangul;
        const std::wstring typed = folder.widePath() + L"\\typed.dat";
        ASSERT_TRUE(writeWideFile(dropped, kPng)) << row.name;
        ASSERT_TRUE(writeWideFile(typed, kPdf)) << row.name;
        ASSERT_EQ(dragOntoLeftBox(window(), {dropped}, ListForm::wide), 0u) << row.name;
        ASSERT_EQ(right(), ".png") << row.name;
        const WideListing before = listWide(folder.widePath());

        const HWND leftBox = window().control(EditBox1);
        switch (row.change) {
        case Change::typedFile:
        case Change::typedMissing: {
            // Typed over the whole text, key by key.
            const std::string text =
                ansiOf(row.change == Change::typedFile ? typed : folder.widePath() + L"\\gone.dat");
            SetFocus(leftBox);
            SendMessageA(leftBox, EM_SETSEL, 0, -1);
            for (const char c : text) SendMessageA(leftBox, WM_CHAR, static_cast<unsigned char>(c), 1);
            ASSERT_EQ(left(), text) << row.name;
            break;
        }
        case Change::cleared:
            clickButton(window(), ControlName::Button3);
            SetWindowTextA(window().control(EditBox2), ".png");
            break;
        case Change::droppedTwo:
            ASSERT_EQ(dragOntoLeftBox(window(), {dropped, typed}, ListForm::wide), 0u) << row.name;
            EXPECT_EQ(right(), texts::kUnknown) << row.name;
            SetWindowTextA(window().control(EditBox2), ".png");
            break;
        }
        clickButton(window(), ControlName::Button6);

        WideListing after = before;
        if (row.typedFileRenamed) {
            after["typed.dat.png"] = after["typed.dat"];
            after.erase("typed.dat");
        }
        EXPECT_EQ(listWide(folder.widePath()), after) << row.name;
    }
}

}  // namespace
}  // namespace realsuffix::test
