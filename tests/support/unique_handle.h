// The tests' one owner of an operating-system handle: on Windows a HANDLE
// (a file, a process, a thread, an event), closed with CloseHandle; on POSIX
// a file descriptor, closed with close.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "platform/unique_resource.h"

namespace realsuffix::test {

#ifdef _WIN32
struct HandlePolicy {
    using Handle = HANDLE;
    static Handle invalid() { return nullptr; }
    static void release(Handle handle) { CloseHandle(handle); }
};
using UniqueHandle = UniqueResource<HandlePolicy>;

// Owns what CreateFile returned: its failure value, INVALID_HANDLE_VALUE
// rather than null, becomes the empty owner.
inline UniqueHandle ownFile(HANDLE file) { return UniqueHandle(file == INVALID_HANDLE_VALUE ? nullptr : file); }
#else
struct DescriptorPolicy {
    using Handle = int;
    static Handle invalid() { return -1; }
    static void release(Handle descriptor) { ::close(descriptor); }
};
using UniqueDescriptor = UniqueResource<DescriptorPolicy>;
#endif

}  // namespace realsuffix::test
