// The tests' one owner of a Windows handle (a file, a process, a thread, an
// event): CloseHandle when it goes.
#pragma once

#include <windows.h>

#include "platform/unique_resource.h"

namespace realsuffix::test {

struct HandlePolicy {
    using Handle = HANDLE;
    static Handle invalid() { return nullptr; }
    static void release(Handle handle) { CloseHandle(handle); }
};
using UniqueHandle = UniqueResource<HandlePolicy>;

// Owns what CreateFile returned: its failure value, INVALID_HANDLE_VALUE
// rather than null, becomes the empty owner.
inline UniqueHandle ownFile(HANDLE file) { return UniqueHandle(file == INVALID_HANDLE_VALUE ? nullptr : file); }

}  // namespace realsuffix::test
