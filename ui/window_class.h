// Registering the program's own window classes: the main window's and the
// labels'.
#pragma once

#include <windows.h>

namespace realsuffix {

// Registers the class `name` of `instance` with `windowProc`, the arrow
// cursor and `background` (null: the window paints all of itself). True when
// the class is registered, also when it was before (a second window, a test
// that makes the window again).
inline bool registerWindowClass(HINSTANCE instance, const char* name, WNDPROC windowProc, HBRUSH background) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    return RegisterClassExA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace realsuffix
