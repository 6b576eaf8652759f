/*
 * Creates, runs and tears down the main window. create registers the classes, makes the centred
 * window, builds the controls from the layout and the drop target, then shows it. windowProc ties
 * the HWND to its MainWindow through GWLP_USERDATA from WM_NCCREATE to WM_NCDESTROY, and
 * handleMessage routes commands, activation, focus and destruction. runMessageLoop passes each
 * message to handleKey first, so Tab, Shift+Tab and Esc are handled before dispatch. Focus follows
 * the layout's tab stops through nextTabStop, and reactivation brings back the control remembered
 * at deactivation.
 */
#include "ui/main_window.h"

#include "platform/heap.h"
#include "texts/gbk_texts.h"
#include "ui/controls.h"
#include "ui/fatal/heap_or_die.h"
#include "ui/logic/tab_order.h"
#include "ui/window_class.h"

namespace realsuffix {
namespace {

constexpr char kWindowClass[] = "RealSuffixMainWindow";

// GetKeyState sets the high-order bit while the key is down, which makes the returned SHORT
// negative.
bool keyIsDown(int key) { return GetKeyState(key) < 0; }

}  // namespace

MainWindow::~MainWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
}

bool MainWindow::create(std::span<const ControlRow> layout, HINSTANCE instance) {
    layout_ = layout;
    // Class backgrounds take a system colour index plus one in place of a brush handle.
    const auto buttonFace = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    if (!registerWindowClass(instance, kWindowClass, windowProc, buttonFace) || !registerLabelClass(instance)) {
        return false;
    }

    // Centres by outer size: on a 1920-pixel-wide screen, x = (1920 - 418) / 2 = 751.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kWindowWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kWindowHeight) / 2;
    const HeapText caption = copyText(texts::kWindowCaption, heapAllocOrDie);
    // `this` travels as lpCreateParams, so windowProc sets window_ during WM_NCCREATE, before
    // CreateWindowExA returns; the lines below rely on that.
    if (CreateWindowExA(0, kWindowClass, caption.get(), kWindowStyle, x, y, kWindowWidth, kWindowHeight, nullptr,
                        nullptr, instance, this) == nullptr) {
        return false;
    }
    RECT outer;
    GetWindowRect(window_, &outer);
    // When the created outer size differs from the layout's size, it is set again, without
    // repainting.
    if (outer.right - outer.left != kWindowWidth || outer.bottom - outer.top != kWindowHeight) {
        MoveWindow(window_, x, y, kWindowWidth, kWindowHeight, FALSE);
    }
    setIcons(instance);
    SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);

    if (!createControls(instance)) return false;
    // Registered before the window is shown, so the box never takes a drop
    // that the target doesn't see.
    enableFileDrop();
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    return true;
}

bool MainWindow::createControls(HINSTANCE instance) {
    for (const ControlRow& row : layout_) {
        HWND control = createControl(window_, row, instance);
        if (control == nullptr) return false;
        // controls_ is indexed by ControlName, so each handle lands in its name's slot whatever
        // the row order.
        controls_[static_cast<std::size_t>(row.name)] = control;
    }
    // The base is private: the conversion is made here, where it is visible.
    dropTarget_.emplace(static_cast<FilesDroppedHandler&>(*this));
    // Controls are shown only after every one exists and the drop target is made.
    for (HWND control : controls_) ShowWindow(control, SW_SHOW);
    return true;
}

void MainWindow::setIcons(HINSTANCE instance) {
    bigIcon_.reset(static_cast<HICON>(LoadImageA(instance, "DEFAULT_ICON", IMAGE_ICON, 32, 32, 0)));
    smallIcon_.reset(static_cast<HICON>(LoadImageA(instance, "DEFAULT_ICON", IMAGE_ICON, 16, 16, 0)));
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
}

void MainWindow::filesDropped(const char* payload, WideText exactName) {
    handleFileDrop(boxes(), payload, std::move(exactName));
}

// The window's created step: the left box takes file drops. A failed
// registration goes unnoticed; the box then refuses every drop.
void MainWindow::enableFileDrop() { dropTarget_->registerWindow(control(ControlName::EditBox1)); }

bool MainWindow::ownsWindow(HWND window) const {
    return window != nullptr && (window == window_ || IsChild(window_, window));
}

bool MainWindow::handleKey(const MSG& message) {
    // Only key-downs for this window or its children are taken; returning false leaves the message
    // to TranslateMessage and DispatchMessageA.
    if (window_ == nullptr || message.message != WM_KEYDOWN || !ownsWindow(message.hwnd)) return false;
    switch (message.wParam) {
    case VK_TAB: moveFocus(!keyIsDown(VK_SHIFT)); return true;
    case VK_ESCAPE:
        // Esc with Ctrl, Shift or Alt held goes on to the focused control.
        if (keyIsDown(VK_CONTROL) || keyIsDown(VK_SHIFT) || keyIsDown(VK_MENU)) return false;
        SendMessageA(window_, WM_CLOSE, 0, 0);
        return true;
    }
    return false;
}

void MainWindow::moveFocus(bool forward) {
    // The tab order is the layout's order of its tab stops.
    std::array<HWND, kControlCount> order{};
    std::array<bool, kControlCount> takesFocus{};
    std::size_t count = 0;
    std::optional<std::size_t> current;
    HWND focus = GetFocus();
    for (const ControlRow& row : layout_) {
        if (!row.tabStop) continue;
        HWND control = this->control(row.name);
        if (control == focus) current = count;
        // A hidden or disabled stop keeps its place in the order; nextTabStop skips it.
        takesFocus[count] = IsWindowVisible(control) && IsWindowEnabled(control);
        order[count++] = control;
    }
    const auto next = nextTabStop(std::span(takesFocus).first(count), current, forward);
    if (next) SetFocus(order[*next]);
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the create parameters; any message before it finds no pointer and gets
    // default handling below.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    // The pointer and handles are cleared so the destructor makes no DestroyWindow call on a gone
    // window and control() returns null.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        self->controls_.fill(nullptr);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return self->handleMessage(message, wParam, lParam);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: onCommand(wParam); return 0;
    // Breaks so DefWindowProcA still handles activation, which sends the focus to the window and
    // so reaches onSetFocus.
    case WM_ACTIVATE: onActivate(wParam); break;
    case WM_SETFOCUS: onSetFocus(); return 0;
    case WM_DESTROY: onDestroy(); return 0;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

void MainWindow::onCommand(WPARAM wParam) {
    // Only clicks count; LOWORD is matched against each row's controlId, and rows without a
    // command are passed over.
    if (HIWORD(wParam) != BN_CLICKED) return;
    for (const ControlRow& row : layout_) {
        if (row.command != nullptr && controlId(row.name) == LOWORD(wParam)) {
            row.command(boxes());
            return;
        }
    }
}

void MainWindow::onActivate(WPARAM wParam) {
    if (LOWORD(wParam) != WA_INACTIVE) return;
    HWND focus = GetFocus();
    // Focus on the window itself is not remembered, so onSetFocus then falls back to the first tab
    // stop.
    if (focus != window_ && ownsWindow(focus)) focusBeforeDeactivation_ = focus;
}

// The window hands the focus on to the control that had it when the window
// was last deactivated, or, with none (as on first showing), to the first
// control in tab order.
void MainWindow::onSetFocus() {
    HWND remembered = focusBeforeDeactivation_;
    // The remembered control may since have been destroyed, hence the IsWindow and IsChild checks.
    if (remembered != nullptr && IsWindow(remembered) && IsChild(window_, remembered)) {
        SetFocus(remembered);
    } else {
        moveFocus(true);  // from the window itself: the first in tab order
    }
}

void MainWindow::onDestroy() {
    // The drop target revokes its registration while the left box still
    // exists: children are destroyed after their parent's WM_DESTROY.
    dropTarget_.reset();
    droppedFile_.forget();
    // The quit message ends runMessageLoop, which returns its code 0.
    PostQuitMessage(0);
}

int runMessageLoop(MainWindow& window) {
    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (window.handleKey(message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // GetMessageA returns -1 on error, which also ends the loop; the result is then 0 unless the
    // last message was WM_QUIT.
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
}

}  // namespace realsuffix
