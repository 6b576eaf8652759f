// Clicks on the real window's buttons run their commands on its boxes.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/box_text.h"
#include "tests/support/clipboard_contents.h"
#include "tests/support/message_box_watcher.h"
#include "tests/support/scratch_folder.h"
#include "tests/ui/window_fixture.h"
#include "texts/gbk_texts.h"

namespace realsuffix {
namespace {

using test::SharedWindowTest;
using test::windowText;

// Helpers drive the shared window through its two boxes and its buttons, so each test reads as box
// texts, clicks and what the boxes or the clipboard hold afterwards.
class ButtonClicks : public SharedWindowTest {
protected:
    void click(ControlName button) { test::clickButton(window(), button); }
    // The left box is written first, then the right one, each through writeBoxText.
    void setBoxes(const char* left, const char* right) {
        writeBoxText(control(ControlName::EditBox1), left);
        writeBoxText(control(ControlName::EditBox2), right);
    }
    std::string leftBox() { return windowText(control(ControlName::EditBox1)); }
    std::string rightBox() { return windowText(control(ControlName::EditBox2)); }
};

// When the clipboard holds no text the result is "(no text)", so an expectation of "" can only
// pass on an empty text, not on a missing one.
std::string clipboardText() { return test::readClipboard().text().value_or("(no text)"); }

TEST_F(ButtonClicks, HelpButtonsShowTheirBoxWhileTheWindowIsDisabled) {
    struct Row {
        ControlName button;
        std::string_view text;
        std::string_view caption;
    };
    // A non-ASCII name in the left box checks that showing a help box leaves such text untouched.
    const char* left = "D:\\v\\\xCA\xD3\xC6\xB5.dat";  // D:\v\视频.dat
    // Button1 shows the kind list under its own caption, Button2 the questions under the default
    // caption; each row resets both boxes first.
    for (const Row& row : {Row{ControlName::Button1, texts::kKindList, texts::kKindListCaption},
                           Row{ControlName::Button2, texts::kQuestions, texts::kDefaultCaption}}) {
        setBoxes(left, ".mp4");
        // The click runs while the watcher looks for a message box owned by the window, records
        // its text, caption and whether the window was enabled while it stood, and closes it.
        const test::OpenBox open = test::runAndCloseMessageBox([&] { click(row.button); }, window().handle());
        ASSERT_TRUE(open.found) << controlId(row.button);
        EXPECT_EQ(open.text, row.text);
        EXPECT_EQ(open.caption, row.caption);
        EXPECT_FALSE(open.mainWindowEnabled) << "no click reaches the window while the box is open";
        // Once the box is closed the window must be enabled again.
        EXPECT_TRUE(IsWindowEnabled(window().handle()));
        EXPECT_EQ(leftBox(), left);
        EXPECT_EQ(rightBox(), ".mp4");
    }
}

TEST_F(ButtonClicks, ClearAndCopyButtons) {
    setBoxes("C:\\clip.dat", texts::kUnknown.data());
    // Button4 copies the left box and Button5 the right one to the clipboard; Button3 clears both
    // boxes.
    click(ControlName::Button4);
    EXPECT_EQ(clipboardText(), "C:\\clip.dat");
    click(ControlName::Button5);
    EXPECT_EQ(clipboardText(), texts::kUnknown);
    click(ControlName::Button3);
    EXPECT_EQ(leftBox(), "");
    EXPECT_EQ(rightBox(), "");
    // Copying the cleared left box must replace the earlier clipboard text with an empty text.
    click(ControlName::Button4);
    EXPECT_EQ(clipboardText(), "") << "an empty box empties the clipboard's text";
}

TEST_F(ButtonClicks, RenameButtonAppendsTheRightBoxToTheFileName) {
    namespace fs = std::filesystem;
    const test::ScratchFolder folder("realsuffix-clicks");
    // write returns the full path of the file it made in the folder.
    const std::string file = folder.write("clip.dat", "ftypmp42");
    setBoxes(file.c_str(), ".mp4");
    // Button6 appends the right box to the file named in the left box: clip.dat with .mp4 becomes
    // clip.dat.mp4 beside it.
    click(ControlName::Button6);
    EXPECT_TRUE(fs::exists(folder.path() / "clip.dat.mp4"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(leftBox(), file) << "the left box keeps the old name";
}

}  // namespace
}  // namespace realsuffix
