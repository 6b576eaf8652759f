// Works a running realsuffix window from outside, as a user would, for
// `./dev run` and the test of the release zip:
//   window_driver [--desktop NAME] drop PATH...
//       drops each file in turn on the left box through the system's drag
//       loop (drag_source.exe beside this program holds the mouse), its exact
//       name in a list of UTF-16 names as the shell drops them, and prints
//       both boxes as the window then shows them, in UTF-8
//   window_driver [--desktop NAME] close
//       closes the window with Esc and waits for its program to end
//   window_driver [--desktop NAME] open-and-close PROGRAM
//       starts PROGRAM, waits for its window to appear, then closes it so
// --desktop works on the named Wine virtual desktop instead of the default one.
// Exit code: the program's own after close; 0 after the drops; 2 when no
// window appeared, a drag failed or the arguments are wrong.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/unique_handle.h"

namespace {

using realsuffix::test::ansiOf;
using realsuffix::test::besideThisProgram;
using realsuffix::test::ChildOptions;
using realsuffix::test::ChildProcess;
using realsuffix::test::UniqueHandle;

constexpr char kWindowClass[] = "RealSuffixMainWindow";
constexpr int kFailed = 2;

// --- Output ----------------------------------------------------------------

// Writes ANSI (code page 936) text to stdout as UTF-8: through the console as
// UTF-16 when stdout is one, as UTF-8 bytes into a pipe or file.
void print(const std::string& ansi) {
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), wideLength);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) {
        WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), length, nullptr, nullptr);
    WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

// --- Finding the window ------------------------------------------------------

struct Search {
    DWORD processId;  // 0: any process
    HWND found;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (std::strcmp(className, kWindowClass) != 0 || !IsWindowVisible(window)) return TRUE;
    if (search->processId != 0 && processId != search->processId) return TRUE;
    search->found = window;
    return FALSE;
}

// The program's visible window, waited for up to 30 seconds.
HWND waitForWindow(DWORD processId = 0) {
    for (int tries = 0; tries < 300; ++tries) {
        Search search{processId, nullptr};
        EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        Sleep(100);
    }
    std::fprintf(stderr, "window_driver: no %s window appeared\n", kWindowClass);
    return nullptr;
}

BOOL CALLBACK collectEditBox(HWND child, LPARAM param) {
    char className[16] = "";
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Edit") == 0) reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
    return TRUE;
}

// The window's two boxes, left first.
std::vector<HWND> boxesOf(HWND window) {
    std::vector<HWND> boxes;
    EnumChildWindows(window, collectEditBox, reinterpret_cast<LPARAM>(&boxes));
    std::sort(boxes.begin(), boxes.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return boxes;
}

// The box's whole text, asked for across processes.
std::string boxText(HWND box) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(box, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return "(no answer)";
    std::string text(length + 1, '\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(box, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             5000, &copied)) {
        return "(no answer)";
    }
    text.resize(std::min<std::size_t>(copied, length));
    return text;
}

// --- Other programs ----------------------------------------------------------

std::wstring desktopName;  // empty: the default desktop

// Starts `commandLine` on this program's desktop; a `quiet` one writes its
// output nowhere.
ChildProcess start(std::wstring commandLine, bool quiet = false) {
    const std::string shown = ansiOf(commandLine);
    ChildOptions options;
    options.desktop = desktopName;
    options.quietOutput = quiet;
    ChildProcess child(std::move(commandLine), options);
    if (!child.started()) std::fprintf(stderr, "window_driver: can't start %s\n", shown.c_str());
    return child;
}

// --- Commands ----------------------------------------------------------------

// Drags `path` onto the middle of `box` with drag_source.exe; true once it
// was dropped there.
bool dragOnto(HWND box, const std::wstring& path) {
    RECT rect;
    GetWindowRect(box, &rect);
    const std::wstring commandLine = L"\"" + besideThisProgram(L"drag_source.exe") + L"\" --wide " +
                                     std::to_wstring((rect.left + rect.right) / 2) + L" " +
                                     std::to_wstring((rect.top + rect.bottom) / 2) + L" \"" + path + L"\"";
    const ChildProcess source = start(commandLine, true);  // its report of DoDragDrop is for the tests
    if (!source.started()) return false;
    const std::optional<DWORD> code = source.exitCode(60000);
    return code == std::optional<DWORD>(0);
}

int drop(const std::vector<std::wstring>& paths) {
    HWND window = waitForWindow();
    if (window == nullptr) return kFailed;
    const std::vector<HWND> boxes = boxesOf(window);
    if (boxes.size() != 2) {
        std::fprintf(stderr, "window_driver: the window has %zu boxes, not 2\n", boxes.size());
        return kFailed;
    }
    for (const std::wstring& path : paths) {
        SetForegroundWindow(window);
        if (!dragOnto(boxes[0], path)) {
            std::fprintf(stderr, "window_driver: the drag of %s was not dropped\n", ansiOf(path).c_str());
            return kFailed;
        }
        print("left box:  " + boxText(boxes[0]) + "\n");
        print("right box: " + boxText(boxes[1]) + "\n");
    }
    // The drag source had the window's activation; it goes back.
    SetForegroundWindow(window);
    return 0;
}

// The exit code of the process `process` once it has ended within
// `milliseconds`.
std::optional<DWORD> exitCodeOf(HANDLE process, DWORD milliseconds) {
    if (WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

// Presses Esc in the window, as the keyboard would, and waits for its
// program to end.
int closeWindow(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const UniqueHandle program(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, processId));
    const std::vector<HWND> boxes = boxesOf(window);
    PostMessageA(boxes.empty() ? window : boxes[0], WM_KEYDOWN, VK_ESCAPE, 1);
    const std::optional<DWORD> code = program ? exitCodeOf(program.get(), 30000) : std::nullopt;
    if (!code) {
        std::fprintf(stderr, "window_driver: the program did not end after Esc\n");
        return kFailed;
    }
    std::printf("closed with Esc: exit code %lu\n", static_cast<unsigned long>(*code));
    return static_cast<int>(*code);
}

int closeRunningWindow() {
    HWND window = waitForWindow();
    return window == nullptr ? kFailed : closeWindow(window);
}

int openAndClose(const std::wstring& program) {
    const ChildProcess started = start(L"\"" + program + L"\"");
    if (!started.started()) return kFailed;
    HWND window = waitForWindow(started.processId());
    if (window == nullptr) return kFailed;  // the program is ended as `started` goes
    std::printf("the window appeared\n");
    return closeWindow(window);
}

// Makes this thread work on the named desktop, waiting up to 30 seconds for
// it to be made; a program it starts goes there too.
bool enterDesktop(const std::wstring& name) {
    HDESK desktop = nullptr;
    for (int tries = 0; tries < 300 && desktop == nullptr; ++tries) {
        desktop = OpenDesktopW(name.c_str(), 0, FALSE, GENERIC_ALL);
        if (desktop == nullptr) Sleep(100);
    }
    if (desktop == nullptr || !SetThreadDesktop(desktop)) {
        std::fprintf(stderr, "window_driver: can't use the desktop %s\n", ansiOf(name).c_str());
        return false;
    }
    desktopName = name;
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: window_driver [--desktop NAME] drop PATH...\n"
                 "       window_driver [--desktop NAME] close\n"
                 "       window_driver [--desktop NAME] open-and-close PROGRAM\n");
    return kFailed;
}

}  // namespace

int main() {
    std::vector<std::wstring> args = realsuffix::test::wideArguments();
    if (args.size() >= 2 && args[0] == L"--desktop") {
        if (!enterDesktop(args[1])) return kFailed;
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() >= 2 && args[0] == L"drop") return drop({args.begin() + 1, args.end()});
    if (args.size() == 1 && args[0] == L"close") return closeRunningWindow();
    if (args.size() == 2 && args[0] == L"open-and-close") return openAndClose(args[1]);
    return usage();
}
