// The drop target of the left box, driven through its IDropTarget with data
// objects like the shell's, on the real window and real files.
#include "tests/support/scratch_folder.h"
#include "tests/ui/window_fixture.h"

#include <string>
#include <vector>

#include "texts/gbk_texts.h"
#include "tests/support/file_list_data_object.h"

namespace realsuffix::test {
namespace {

using enum ControlName;

// The three effects a source can allow; drag() offers all of them unless a test passes fewer.
constexpr DWORD kAllEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// A folder of small files under the temporary folder, gone after the suite.
class DropFiles : public ScratchFolder {
public:
    // Each DropFiles is a scratch folder with the prefix realsuffix_drop; files_ holds one for the
    // whole suite.
    DropFiles() : ScratchFolder("realsuffix_drop") {}
};

// The ANSI `names` in UTF-16, as the shell's file list would hold them.
std::vector<std::wstring> widened(const std::vector<std::string>& names) {
    // Converts through the ANSI code page: the buffer starts with one wide character per byte,
    // enough since no byte yields more than one UTF-16 unit, and is then cut to the count
    // MultiByteToWideChar reports; a failed conversion gives an empty name.
    std::vector<std::wstring> result;
    for (const std::string& name : names) {
        std::wstring wide(name.size(), L'\0');
        wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()),
                                                                 wide.data(), static_cast<int>(wide.size()))));
        result.push_back(wide);
    }
    return result;
}

// What each step left in its effect, and what Drop returned; each effect starts as the allowed
// set, since the target writes its choice over it.
struct DragResult {
    DWORD enterEffect;
    DWORD overEffect;
    DWORD dropEffect;
    HRESULT dropResult;
};

class FileDropTargetTest : public SharedWindowTest {
protected:
    // The folder is made after the shared window and goes before it, in mirrored order.
    static void SetUpTestSuite() {
        SharedWindowTest::SetUpTestSuite();
        files_.emplace();
    }
    static void TearDownTestSuite() {
        files_.reset();
        SharedWindowTest::TearDownTestSuite();
    }
    void SetUp() override {
        SharedWindowTest::SetUp();
        // Text typed before a drop, which the drop must replace or keep.
        SetWindowTextA(control(EditBox1), "typed");
        SetWindowTextA(control(EditBox2), "before");
    }

    // The main window's own target, so tests call its IDropTarget methods directly without the
    // system's drag loop.
    FileDropTarget& target() { return *window().dropTarget(); }

    // One whole drag: enter, move, drop, each with `keys` held and `allowed`
    // offered by the source.
    DragResult drag(IDataObject& data, DWORD keys = 0, DWORD allowed = kAllEffects) {
        DragResult result{allowed, allowed, allowed, S_OK};
        const POINTL point{10, 10};
        // MK_LBUTTON is held during enter and over, as in a mouse drag, but not at Drop, when the
        // button has been let go.
        EXPECT_EQ(target().DragEnter(&data, keys | MK_LBUTTON, point, &result.enterEffect), S_OK);
        EXPECT_EQ(target().DragOver(keys | MK_LBUTTON, point, &result.overEffect), S_OK);
        // Drop's result is not asserted here, so each test checks the value it expects.
        result.dropResult = target().Drop(&data, keys, point, &result.dropEffect);
        return result;
    }

    static std::string left() { return windowText(control(EditBox1)); }
    static std::string right() { return windowText(control(EditBox2)); }

    inline static std::optional<DropFiles> files_;
};

TEST_F(FileDropTargetTest, DroppedNamesGoLeftAndTheResultRight) {
    const std::string gif = files_->write("a.bin", "GIF89a\x01\x00");
    const std::string flv = files_->write("b.dat", "FLV\x01\x05");
    const std::string gbk = files_->write("\xCD\xBC\xC6\xAC.dat", "GIF89a");  // 图片.dat
    struct Row {
        const char* name;
        std::vector<std::string> names;
        std::string left;
        std::string_view right;
    };
    // Rows run in order on one window, so another_file_replaces_both overwrites the left box that
    // the previous row filled; a folder and a missing file still show their path on the left but
    // kUnknown on the right.
    const Row rows[] = {
        {"one_file_as_is", {gif}, gif, ".gif"},
        {"another_file_replaces_both", {flv}, flv, ".flv"},
        {"gbk_name", {gbk}, gbk, ".gif"},
        {"two_files_each_ended_by_crlf", {gif, flv}, gif + "\r\n" + flv + "\r\n", texts::kUnknown},
        {"a_folder", {files_->bytes()}, files_->bytes(), texts::kUnknown},
        {"a_missing_file", {files_->bytes() + "\\gone.gif"}, files_->bytes() + "\\gone.gif", texts::kUnknown},
    };
    // Each list as older programs drop it (ANSI names) and as the shell does (UTF-16 names).
    for (const bool wide : {false, true}) {
        for (const Row& row : rows) {
            const std::string name = std::string(row.name) + (wide ? " (UTF-16 names)" : " (ANSI names)");
            // The same names, as ANSI bytes or widened to UTF-16.
            FileListDataObject data = wide ? FileListDataObject(widened(row.names)) : FileListDataObject(row.names);
            // The right box is reset so each row's result can only have come from this drop.
            SetWindowTextA(control(EditBox2), "before");
            const DragResult result = drag(data);
            EXPECT_EQ(result.dropResult, E_FAIL) << name;  // also after a drop that went through
            // With no key held and every effect allowed, the target chooses copy.
            EXPECT_EQ(result.dropEffect, static_cast<DWORD>(DROPEFFECT_COPY)) << name;
            EXPECT_EQ(left(), row.left) << name;
            EXPECT_EQ(right(), row.right) << name;
            EXPECT_EQ(data.mediumReleases, data.getDataCalls) << name;  // released, once
            EXPECT_EQ(data.getDataCalls, 1) << name;
        }
    }
}

TEST_F(FileDropTargetTest, EffectsFromKeysAndAllowedEffects) {
    const std::string gif = files_->write("keys.bin", "GIF89a");
    struct Row {
        const char* name;
        DWORD keys;
        DWORD allowed;
        DWORD effect;  // the same in DragEnter, DragOver and Drop
    };
    // Shift alone moves, no key or Control copies, both together refuse; a link-only source is
    // linked, and Shift without move allowed is refused rather than copied.
    const Row rows[] = {
        {"no_key_copies", 0, kAllEffects, DROPEFFECT_COPY},
        {"shift_moves", MK_SHIFT, kAllEffects, DROPEFFECT_MOVE},
        {"control_copies", MK_CONTROL, kAllEffects, DROPEFFECT_COPY},
        {"control_shift_refused", MK_CONTROL | MK_SHIFT, kAllEffects, DROPEFFECT_NONE},
        {"link_only_source_linked", 0, DROPEFFECT_LINK, DROPEFFECT_LINK},
        {"shift_without_move_refused", MK_SHIFT, DROPEFFECT_COPY, DROPEFFECT_NONE},
    };
    for (const Row& row : rows) {
        // The left box is reset because earlier rows dropped into it; a refused row must find
        // "typed" still there.
        SetWindowTextA(control(EditBox1), "typed");
        FileListDataObject data({gif});
        const DragResult result = drag(data, row.keys, row.allowed);
        EXPECT_EQ(result.enterEffect, row.effect) << row.name;
        EXPECT_EQ(result.overEffect, row.effect) << row.name;
        EXPECT_EQ(result.dropEffect, row.effect) << row.name;
        // Drop returns E_FAIL whether it took the names or refused them.
        EXPECT_EQ(result.dropResult, E_FAIL) << row.name;
        // A refused drop reads nothing and changes nothing.
        const bool dropped = row.effect != DROPEFFECT_NONE;
        EXPECT_EQ(left(), dropped ? gif : "typed") << row.name;
        // GetData is called once for an accepted drop and never for a refused one.
        EXPECT_EQ(data.getDataCalls, dropped ? 1 : 0) << row.name;
    }
}

// A data object offering only text, no file list, is refused at every step and is never asked for
// its data.
TEST_F(FileDropTargetTest, TextIsRefusedThroughout) {
    FileListDataObject data = FileListDataObject::textOnly("C:\\a.gif");
    const DragResult result = drag(data);
    EXPECT_EQ(result.enterEffect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(result.overEffect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(result.dropEffect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(result.dropResult, E_FAIL);
    EXPECT_EQ(data.getDataCalls, 0);
    EXPECT_EQ(left(), "typed");
    EXPECT_EQ(right(), "before");
}

// GetData fails here: Drop still reports copy and asks once, but both boxes keep their text.
TEST_F(FileDropTargetTest, FailedGetDataChangesNothing) {
    FileListDataObject data({files_->bytes()});
    data.failGetData = true;
    const DragResult result = drag(data);
    EXPECT_EQ(result.dropEffect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(result.dropResult, E_FAIL);
    EXPECT_EQ(data.getDataCalls, 1);
    EXPECT_EQ(left(), "typed");
    EXPECT_EQ(right(), "before");
}

// After DragLeave, a Drop with no new DragEnter is refused with no effect and leaves the left box
// as it was.
TEST_F(FileDropTargetTest, ADragThatLeftIsNotDropped) {
    FileListDataObject data({files_->bytes()});
    DWORD effect = kAllEffects;
    ASSERT_EQ(target().DragEnter(&data, 0, {1, 1}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(target().DragLeave(), S_OK);
    // Reset, so the DROPEFFECT_NONE checked next can only have been written by Drop.
    effect = kAllEffects;
    EXPECT_EQ(target().Drop(&data, 0, {1, 1}, &effect), E_FAIL);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(left(), "typed");
}

// Records, in order, which box is asked for or given its text.
struct BoxLog {
    // The left box's handle tells the boxes apart; any other box is logged as the right one.
    HWND left;
    std::vector<std::string> events;
};

// Logs WM_SETTEXT and WM_GETTEXT, then hands every message on through DefSubclassProc so the boxes
// behave as before; `data` is the BoxLog pointer given to SetWindowSubclass.
LRESULT CALLBACK recordingBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* log = reinterpret_cast<BoxLog*>(data);
    const char* side = box == log->left ? "left " : "right ";
    if (message == WM_SETTEXT) log->events.push_back(std::string(side) + "written");
    if (message == WM_GETTEXT) log->events.push_back(std::string(side) + "read");
    return DefSubclassProc(box, message, wParam, lParam);
}

TEST_F(FileDropTargetTest, TheRightBoxIsTouchedOnlyByTheResult) {
    const std::string gif = files_->write("order.bin", "GIF89a");
    BoxLog log{control(EditBox1), {}};
    for (ControlName box : {EditBox1, EditBox2}) {
        // The same procedure and id 1 on both boxes; RemoveWindowSubclass needs both to take it
        // off again.
        SetWindowSubclass(control(box), recordingBoxProc, 1, reinterpret_cast<DWORD_PTR>(&log));
    }
    FileListDataObject data({gif});
    drag(data);
    // The subclasses come off while `log`, a local, still exists, since the shared window outlives
    // this test.
    for (ControlName box : {EditBox1, EditBox2}) RemoveWindowSubclass(control(box), recordingBoxProc, 1);

    // The drop writes the left box, reads it back, and only then writes the right box, which is
    // never read.
    const std::vector<std::string> expected{"left written", "left read", "right written"};
    EXPECT_EQ(log.events, expected);
    EXPECT_EQ(right(), ".gif");
}

// --- The target on its own ------------------------------------------------------

// A handler for targets that never see a drop.
class IgnoredDrops final : public FilesDroppedHandler {
public:
    // Ignores both the ANSI names and the UTF-16 text.
    void filesDropped(const char*, WideText) override {}
};
IgnoredDrops ignoreDrop;

// A plain STATIC window with OLE started, to test a FileDropTarget apart from the main window;
// ole_ exists before SetUp makes the window and outlives TearDown, which destroys it.
class StandaloneTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override { DestroyWindow(window_); }

    ScopedOle ole_;
    HWND window_ = nullptr;
};

// A new target holds one reference; each successful QueryInterface adds one and both IIDs give the
// same IDropTarget pointer, so two queries make 3, while a refused IID nulls the out pointer and
// adds none.
TEST_F(StandaloneTargetTest, AnswersForIUnknownAndIDropTargetOnly) {
    FileDropTarget target(ignoreDrop);
    EXPECT_EQ(target.referenceCount(), 1u);
    void* object = nullptr;
    ASSERT_EQ(target.QueryInterface(IID_IDropTarget, &object), S_OK);
    EXPECT_EQ(object, static_cast<IDropTarget*>(&target));
    ASSERT_EQ(target.QueryInterface(IID_IUnknown, &object), S_OK);
    EXPECT_EQ(object, static_cast<IDropTarget*>(&target));
    EXPECT_EQ(target.referenceCount(), 3u);
    EXPECT_EQ(target.QueryInterface(IID_IDataObject, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(target.Release(), 2u);
    EXPECT_EQ(target.Release(), 1u);
    EXPECT_EQ(target.AddRef(), 2u);
    EXPECT_EQ(target.Release(), 1u);
}

// registerWindow succeeds only on its first call; the references beyond one are held by the
// registration.
TEST_F(StandaloneTargetTest, RegistersOnceAndRevokesWhenItGoes) {
    {
        FileDropTarget target(ignoreDrop);
        EXPECT_TRUE(target.registerWindow(window_));
        EXPECT_FALSE(target.registerWindow(window_));  // only once
        EXPECT_GT(target.referenceCount(), 1u);        // OLE holds it now

        // Another target on the same window: refused, and not tried again.
        FileDropTarget second(ignoreDrop);
        // The window already has a target, so this fails, and a second call fails too without
        // keeping a reference.
        EXPECT_FALSE(second.registerWindow(window_));
        EXPECT_FALSE(second.registerWindow(window_));
        EXPECT_EQ(second.referenceCount(), 1u);
    }
    // The first target's registration went with it: the window is free again.
    FileDropTarget third(ignoreDrop);
    // Registering directly succeeds only because the first target's destructor revoked its
    // registration.
    EXPECT_EQ(RegisterDragDrop(window_, &third), S_OK);
    EXPECT_EQ(RevokeDragDrop(window_), S_OK);
}

// Once registration has failed, registerWindow keeps returning false, even for a live window.
TEST_F(StandaloneTargetTest, AFailedRegistrationIsNotRetried) {
    FileDropTarget target(ignoreDrop);
    // Destroying the window makes the first call fail; window_ is then replaced so TearDown
    // destroys a live window.
    DestroyWindow(window_);
    EXPECT_FALSE(target.registerWindow(window_));  // no such window any more
    window_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(target.registerWindow(window_));
    EXPECT_EQ(target.referenceCount(), 1u);
}

}  // namespace
}  // namespace realsuffix::test
