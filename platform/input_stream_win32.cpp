#include <windows.h>

#include <algorithm>

#include "platform/input_stream.h"
#include "platform/windows_path.h"

namespace realsuffix {
namespace {

HANDLE asHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

OpenFailure failureOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE: return OpenFailure::noSuchFile;
    case ERROR_ACCESS_DENIED: return OpenFailure::permissionDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return OpenFailure::inUse;
    default: return OpenFailure::otherError;
    }
}

}  // namespace

InputStream InputStream::standardInput() {
    const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    // A program started without standard input has none: it reads as empty.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return InputStream(OpenFailure::noSuchFile);
    return InputStream(reinterpret_cast<std::intptr_t>(handle), false);
}

InputStream InputStream::open(const char* path) {
    if (path == nullptr || path[0] == '\0') return InputStream(OpenFailure::noSuchFile);
    // A list the user names may still be written by another program (a pipe,
    // a log): writers are let in.
    // The command line's names are UTF-8 of the exact UTF-16 name.
    const std::optional<std::u16string> name = systemPath(path);
    if (!name) return InputStream(OpenFailure::noSuchFile);
    const HANDLE handle = CreateFileW(wideChars(*name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(wideChars(*name));
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return InputStream(OpenFailure::isFolder);
        return InputStream(failureOf(error));
    }
    return InputStream(reinterpret_cast<std::intptr_t>(handle), true);
}

std::optional<std::size_t> InputStream::read(char* dest, std::size_t capacity) {
    if (!isOpen()) return std::nullopt;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(capacity, 0x40000000u));
    DWORD got = 0;
    if (ReadFile(asHandle(handle_), dest, ask, &got, nullptr)) return got;
    // The writer of a pipe closing its end is the end of the content.
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
    return std::nullopt;
}

}  // namespace realsuffix
