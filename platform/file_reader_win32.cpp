#include <windows.h>

#include <algorithm>

#include "platform/file_reader.h"
#include "platform/wide_text.h"

namespace realsuffix {
namespace {

HANDLE asHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

DWORD attributesOf(const char* path) { return GetFileAttributesA(path); }
DWORD attributesOf(const wchar_t* path) { return GetFileAttributesW(path); }

// FILE_SHARE_READ alone: the open fails while anyone holds the file open for
// writing, so we never look at a file half written. Without
// FILE_FLAG_BACKUP_SEMANTICS a folder can't be opened.
constexpr DWORD kShareMode = FILE_SHARE_READ;
constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN;

HANDLE openForReading(const char* path, DWORD flags) {
    return CreateFileA(path, GENERIC_READ, kShareMode, nullptr, OPEN_EXISTING, kFlags | flags, nullptr);
}
HANDLE openForReading(const wchar_t* path, DWORD flags) {
    return CreateFileW(path, GENERIC_READ, kShareMode, nullptr, OPEN_EXISTING, kFlags | flags, nullptr);
}

template <class Char>
bool namesFolder(const Char* path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

template <class Char>
OpenFailure failureOf(DWORD error, const Char* path) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
    case ERROR_FILENAME_EXCED_RANGE: return OpenFailure::noSuchFile;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder is refused as access denied.
    case ERROR_ACCESS_DENIED: return namesFolder(path) ? OpenFailure::isFolder : OpenFailure::permissionDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return OpenFailure::inUse;
    case ERROR_PIPE_BUSY: return OpenFailure::notRegularFile;
    default: return OpenFailure::otherError;
    }
}

}  // namespace

void NativeFilePolicy::release(Handle handle) { CloseHandle(asHandle(handle)); }

template <class Char>
ReadOnlyFile ReadOnlyFile::openNamed(const Char* path, bool entryItself) {
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link or junction itself, which is
    // then refused: nothing it points to is ever read.
    const HANDLE handle = openForReading(path, entryItself ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    if (handle == INVALID_HANDLE_VALUE) return ReadOnlyFile(failureOf(GetLastError(), path));
    ReadOnlyFile file(reinterpret_cast<std::intptr_t>(handle), 0);
    // CON, NUL, COM1, a pipe or a volume opens like a file, but a read of it
    // may wait forever or never end: only a file on a disk is read.
    if (GetFileType(handle) != FILE_TYPE_DISK) return ReadOnlyFile(OpenFailure::notRegularFile);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) return ReadOnlyFile(OpenFailure::notRegularFile);
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return ReadOnlyFile(OpenFailure::isFolder);
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && entryItself)
        return ReadOnlyFile(OpenFailure::notRegularFile);
    file.remaining_ = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    return file;
}

ReadOnlyFile ReadOnlyFile::open(const char* path) {
    if (path == nullptr || path[0] == '\0') return ReadOnlyFile(OpenFailure::noSuchFile);
    return openNamed(path, false);
}

ReadOnlyFile ReadOnlyFile::open(const wchar_t* name) {
    if (name == nullptr || name[0] == L'\0') return ReadOnlyFile(OpenFailure::noSuchFile);
    // A name in its literal form already (the command line's) or one that
    // has none goes as it is; only a prefix to add costs a copy.
    if (!needsLiteralCopy(name)) return openNamed(name, false);
    const WideText literal = literalPath(name);
    if (!literal) return ReadOnlyFile(OpenFailure::otherError, ERROR_NOT_ENOUGH_MEMORY);
    return openNamed(literal.get(), false);
}

ReadOnlyFile ReadOnlyFile::openEntry(const wchar_t* extendedName) {
    if (extendedName == nullptr || extendedName[0] == L'\0') return ReadOnlyFile(OpenFailure::noSuchFile);
    return openNamed(extendedName, true);
}

std::optional<std::size_t> ReadOnlyFile::read(char* dest, std::size_t capacity) {
    if (!isOpen()) return std::nullopt;
    // At the size of the file when it was opened the content ends.
    const std::uint64_t bounded = std::min<std::uint64_t>({capacity, remaining_, 0x40000000u});
    if (bounded == 0) return 0;
    DWORD got = 0;
    if (!ReadFile(asHandle(handle_.get()), dest, static_cast<DWORD>(bounded), &got, nullptr)) return std::nullopt;
    remaining_ -= got;
    // A file that shrank ends where its bytes do.
    if (got == 0) remaining_ = 0;
    return got;
}

}  // namespace realsuffix
