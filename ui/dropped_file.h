// The exact name of the file of the last drop of one file, which the left box
// shows only in ANSI: a name the ANSI code page can't express, or one that
// Windows' path rules would change, still reaches that very file.
#pragma once

#include <string_view>
#include <utility>

#include "platform/heap.h"
#include "platform/wide_text.h"

namespace realsuffix {

class DroppedFile {
public:
    // Keeps `exactName` for the drop that left `leftText` in the left box,
    // in place of what was kept; an absent name (a drop of several files or
    // none) keeps nothing.
    void remember(WideText exactName, HeapText leftText) {
        exactName_ = std::move(exactName);
        leftText_ = exactName_ ? std::move(leftText) : HeapText();
    }
    void forget() { remember(WideText(), HeapText()); }

    // Returns the exact name of the dropped file while the left box holds
    // `leftText`, the very text that the drop wrote; null once the box says
    // something else (typed, cleared, another drop).
    const wchar_t* exactNameFor(std::string_view leftText) const {
        if (!exactName_ || textOf(leftText_).empty() || textOf(leftText_) != leftText) return nullptr;
        return exactName_.get();
    }

private:
    WideText exactName_;
    HeapText leftText_;
};

}  // namespace realsuffix
