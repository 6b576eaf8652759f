// Reading and writing the text of a box (an edit control), in ANSI bytes.
#pragma once

#include <windows.h>

#include "platform/heap.h"

namespace realsuffix {

// A fresh copy of the box's whole text, its block from `allocate`; an empty
// box gives the empty text, an allocation that gives nothing an empty owner.
HeapText readBoxText(HWND box, HeapAllocator allocate);

// Replaces the box's whole text.
void writeBoxText(HWND box, const char* text);

}  // namespace realsuffix
