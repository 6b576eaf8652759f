// Reading a regular file front to back, for reading only and with writers
// shut out, never more than it held when it was opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/unique_resource.h"

namespace realsuffix {

// A Windows file handle or a POSIX descriptor; both use -1 for "none"
// (INVALID_HANDLE_VALUE is -1 as an integer).
struct NativeFilePolicy {
    using Handle = std::intptr_t;
    static constexpr Handle invalid() { return -1; }
    static void release(Handle handle);
};

// Why a file could not be opened for reading. The same on every platform, so
// that callers can word it once.
enum class OpenFailure {
    none,
    noSuchFile,  // nothing of that name, an empty path or a bad name
    permissionDenied,
    isFolder,
    notRegularFile,  // a device, a pipe, a socket, a console
    inUse,           // another program holds it open for writing
    otherError,
    moved,  // a folder of a walk was moved or replaced while it was walked
};

#ifndef _WIN32
// Why an open of a file failed with the system's error number `error`.
OpenFailure openFailureOf(int error);
#endif

class ReadOnlyFile {
public:
    // Opens the regular file named by the ANSI `path`, sharing it with readers
    // but not with writers. An empty path opens nothing. Anything that is not
    // a regular file on a disk (a folder, a device, a pipe) is refused without
    // a single read, so that no open or read can wait for a writer. On
    // failure the result is closed (see isOpen) and failure() tells why.
    static ReadOnlyFile open(const char* path);
#ifdef _WIN32
    // The same for the exact UTF-16 `name` that the shell or a wide listing
    // gives. A full path is taken literally (see literalPathForm): no length
    // limit, and a trailing space or dot stays part of the name.
    static ReadOnlyFile open(const wchar_t* name);
    // The same for an entry a walk listed, by its extended name ("\\?\..."):
    // a link or junction found there is refused, never followed.
    static ReadOnlyFile openEntry(const wchar_t* extendedName);
#endif
#ifndef _WIN32
    // The same for `name` in the folder open as `folder` (AT_FDCWD: the
    // current directory). Without `followLink` a symbolic link is refused
    // as not a regular file.
    static ReadOnlyFile openAt(int folder, const char* name, bool followLink);
#endif
    // A file refused before it was opened.
    static ReadOnlyFile refused(OpenFailure failure, int systemError = 0) { return ReadOnlyFile(failure, systemError); }

    bool isOpen() const { return static_cast<bool>(handle_); }
    OpenFailure failure() const { return failure_; }
    // The system's error number behind failure(), 0 when there is none.
    int systemError() const { return systemError_; }
    // The descriptor or handle, still owned here: for positioned reads of
    // the open file by the caller.
    std::intptr_t nativeHandle() const { return handle_.get(); }

    // Reads up to `capacity` bytes into `dest`: how many came, 0 at the end,
    // or nothing on a read error. The file's size when it was opened ends the
    // content: what a writer appends later is never delivered, and when the
    // file shrinks the content ends where the bytes do.
    std::optional<std::size_t> read(char* dest, std::size_t capacity);

#ifndef _WIN32
    // Passes over the hole of a sparse file that begins where the next read
    // would, without reading it: returns how many bytes were passed over (a
    // hole reads as zeros), 0 when data comes next or the file system can't
    // tell.
    std::uint64_t skipHole();
    // True when the file takes less room on disk than its size: it may have
    // holes worth passing over.
    bool mayHaveHoles() const { return mayHaveHoles_; }
    // The file's size when it was opened, where its content ends (read()
    // counts down its own copy).
    std::uint64_t sizeAtOpen() const { return sizeAtOpen_; }
#endif

private:
#ifdef _WIN32
    // The open and the checks behind both forms of open().
    template <class Char>
    static ReadOnlyFile openNamed(const Char* path, bool entryItself);
#endif

    ReadOnlyFile(std::intptr_t handle, std::uint64_t size) : handle_(handle), remaining_(size) {}
    explicit ReadOnlyFile(OpenFailure failure, int systemError = 0) : failure_(failure), systemError_(systemError) {}

    UniqueResource<NativeFilePolicy> handle_;
    OpenFailure failure_ = OpenFailure::none;
    int systemError_ = 0;
    bool mayHaveHoles_ = false;
    std::uint64_t remaining_ = 0;
#ifndef _WIN32
    std::uint64_t sizeAtOpen_ = 0;
#endif
};

}  // namespace realsuffix
