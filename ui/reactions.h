// The window's reactions, in one place: the six commands behind the buttons
// of the main window and the handler of a file drop. Each reads the boxes at
// the moment it runs and reports nothing; only a drop keeps something (the
// exact name of the file it brought).
#pragma once

#include <windows.h>

#include "platform/wide_text.h"
#include "ui/dropped_file.h"

namespace realsuffix {

// The two boxes the reactions act on: the path on the left, the suffix on the
// right; and the window's exact name of the last dropped file, if it keeps one.
struct Boxes {
    HWND left;
    HWND right;
    DroppedFile* dropped = nullptr;
};

// The commands of the six buttons.
void showKindList(const Boxes& boxes);
void showQuestions(const Boxes& boxes);
void clearBoxes(const Boxes& boxes);
void leftBoxToClipboard(const Boxes& boxes);
void rightBoxToClipboard(const Boxes& boxes);
void appendSuffixToName(const Boxes& boxes);

// The program's handler of a drop: the payload into the left box, then into
// the right box the result for the file of `exactName`, or with none, for the
// left box's text as a path. The right box keeps its text until the result
// replaces it. The window's dropped file (boxes.dropped) then keeps
// `exactName` with the left box's text, in place of the one before.
void handleFileDrop(const Boxes& boxes, const char* payload, WideText exactName);

}  // namespace realsuffix
