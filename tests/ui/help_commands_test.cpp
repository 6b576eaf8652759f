#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/message_box.h"
#include "tests/support/message_box_watcher.h"
#include "tests/ui/stand_in_window.h"
#include "texts/gbk_texts.h"

namespace realsuffix {
namespace {

using test::OpenBox;
using test::runAndCloseMessageBox;
using test::StandInWindow;
using test::windowText;

// One table row: a name that labels each failure message, the command to run, and the text,
// caption and exact style value its box must get.
struct HelpRow {
    const char* name;
    void (*command)(const Boxes&);
    std::string_view text;
    std::string_view caption;
    unsigned style;
};

const HelpRow kHelpRows[] = {
    {"kind_list", showKindList, texts::kKindList, texts::kKindListCaption, 0x2040},
    {"questions", showQuestions, texts::kQuestions, texts::kDefaultCaption, 0x2000},
};

// A global record because the sink is a plain function pointer with no context to carry one; it is
// reset before each row.
struct SeenBox {
    int calls = 0;
    std::string text;
    std::string caption;
    unsigned style = 0;
} seen;

// Answers IDOK as though the box had been closed with OK, so a command that waits on the answer
// goes on.
int recordingSink(const char* text, const char* caption, unsigned style) {
    ++seen.calls;
    seen.text = text;
    seen.caption = caption;
    seen.style = style;
    return IDOK;
}

TEST(HelpCommands, HandMessageBoxTheExactTextCaptionAndStyle) {
    const StandInWindow stand;
    // The previous sink is kept so that it can be put back after the loop. EXPECT failures do not
    // return early, so the restore is always reached.
    const MessageBoxSink previous = setMessageBoxSinkForTesting(recordingSink);
    for (const HelpRow& row : kHelpRows) {
        // Starting from zero lets the calls check catch a command that opens no box or two boxes
        // for one click.
        seen = SeenBox{};
        row.command(stand.boxes());
        EXPECT_EQ(seen.calls, 1) << row.name;
        EXPECT_EQ(seen.text, row.text) << row.name;
        EXPECT_EQ(seen.caption, row.caption) << row.name;
        EXPECT_EQ(seen.style, row.style) << row.name;
    }
    setMessageBoxSinkForTesting(previous);
}

// Runs `command` on the stand-in's boxes and reads the box it opens.
OpenBox runAndCloseBox(void (*command)(const Boxes&), const StandInWindow& stand) {
    return runAndCloseMessageBox([&] { command(stand.boxes()); }, stand.window());
}

TEST(HelpCommands, RealBoxShowsTheTextDisablesTheWindowAndChangesNoBox) {
    StandInWindow stand;
    // A path with non-ASCII bytes, so that a command that rewrote or re-encoded the box texts
    // would fail the checks below.
    const std::string left = "D:\\v\\\xCA\xD3\xC6\xB5.dat";  // D:\v\视频.dat
    const std::string right = ".mp4";
    stand.setTexts(left, right);
    for (const HelpRow& row : kHelpRows) {
        const OpenBox open = runAndCloseBox(row.command, stand);
        ASSERT_TRUE(open.found) << row.name;
        EXPECT_EQ(open.caption, row.caption) << row.name;
        EXPECT_EQ(open.text, row.text) << row.name;
        // A box with no owner, yet the next check shows the main window disabled while it is up.
        EXPECT_EQ(open.owner, nullptr) << row.name;
        EXPECT_FALSE(open.mainWindowEnabled) << row.name << ": a task-modal box disables the thread's windows";
        EXPECT_TRUE(IsWindowEnabled(stand.window())) << row.name << ": enabled again once the box is closed";
        EXPECT_EQ(stand.leftText(), left) << row.name;
        EXPECT_EQ(stand.rightText(), right) << row.name;
    }
}

}  // namespace
}  // namespace realsuffix
