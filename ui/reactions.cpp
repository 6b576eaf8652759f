#include "ui/reactions.h"

#include "detect/file_detection.h"
#include "platform/box_text.h"
#include "platform/clipboard.h"
#include "platform/file_rename.h"
#include "platform/heap.h"
#include "platform/message_box.h"
#include "platform/wide_text.h"
#include "texts/gbk_texts.h"
#include "ui/fatal/heap_or_die.h"

namespace realsuffix {
namespace {

void boxToClipboard(HWND box) {
    const HeapText text = readBoxText(box, heapAllocOrDie);
    setClipboardText(text.get());  // a clipboard held by another program is not reported
}

// The exact name of the dropped file that the left box's `name` stands for,
// or null when the box names no dropped file.
const wchar_t* droppedFileNamed(const Boxes& boxes, const HeapText& name) {
    return boxes.dropped != nullptr ? boxes.dropped->exactNameFor(textOf(name)) : nullptr;
}

// The dropped file, by its exact name, gets that name followed by `suffix`.
void renameDroppedFile(const wchar_t* exactName, const HeapText& suffix) {
    const WideText wideSuffix = wideFromAnsi(textOf(suffix), heapAllocOrDie);
    const WideText newName = joinWideTexts({exactName, wideTextOf(wideSuffix)}, heapAllocOrDie);
    renameWithoutReplacing(exactName, newName.get());  // a failed rename is not reported
}

}  // namespace

// The help texts are whole literals, so their views end with a NUL.
void showKindList(const Boxes&) {
    showMessage(texts::kKindList.data(), MB_OK | MB_ICONINFORMATION, texts::kKindListCaption.data());
}

void showQuestions(const Boxes&) { showMessage(texts::kQuestions.data(), MB_OK); }

void clearBoxes(const Boxes& boxes) {
    writeBoxText(boxes.left, "");
    writeBoxText(boxes.right, "");
}

void leftBoxToClipboard(const Boxes& boxes) { boxToClipboard(boxes.left); }

void rightBoxToClipboard(const Boxes& boxes) { boxToClipboard(boxes.right); }

// The left box names the file, the right box holds the suffix; the new name
// is the one followed by the other, so the present suffix stays in front.
// Neither box changes: after a rename the left box still shows the old name.
// While the left box holds what a drop of one file wrote, that file is the
// one renamed, by its exact name: the box's ANSI text may stand for another.
void appendSuffixToName(const Boxes& boxes) {
    HeapText newName;
    {
        const HeapText name = readBoxText(boxes.left, heapAllocOrDie);
        const HeapText suffix = readBoxText(boxes.right, heapAllocOrDie);
        if (const wchar_t* dropped = droppedFileNamed(boxes, name)) {
            renameDroppedFile(dropped, suffix);
            return;
        }
        newName = joinTexts({textOf(name), textOf(suffix)}, heapAllocOrDie);
    }
    // The old name is read again once the new one is built, not taken from
    // the first read: the rename acts on what the left box says as it runs.
    const HeapText oldName = readBoxText(boxes.left, heapAllocOrDie);
    // An empty box names no file; don't let an empty path reach the rename.
    if (textOf(oldName).empty()) return;
    renameWithoutReplacing(oldName.get(), newName.get());  // a failed rename is not reported
}

void handleFileDrop(const Boxes& boxes, const char* payload, WideText exactName) {
    writeBoxText(boxes.left, payload);
    HeapText path = readBoxText(boxes.left, heapAllocOrDie);
    // The file dropped, by its exact name: the left box's ANSI text may name
    // another file, or none.
    HeapScanBuffer scanBuffer(heapAllocOrDie);
    const std::string_view result =
        exactName ? detectRealSuffix(exactName.get(), scanBuffer) : detectRealSuffix(path.get(), scanBuffer);
    writeBoxText(boxes.right, result.data());
    if (boxes.dropped != nullptr) boxes.dropped->remember(std::move(exactName), std::move(path));
}

}  // namespace realsuffix
