#include <windows.h>

#include <algorithm>

#include "platform/positioned_read.h"

namespace realsuffix {

// Windows can't tell cheaply whether a range is in its cache, so
// `onlyIfCached` reads as usual. The offset travels in the OVERLAPPED
// structure; on a handle opened for synchronous reads the system serialises
// the calls, which keeps them correct from any thread.
PositionedRead readAt(std::intptr_t handle, std::uint64_t offset, char* dest, std::size_t capacity, bool) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30));
    DWORD got = 0;
    if (ReadFile(reinterpret_cast<HANDLE>(handle), dest, ask, &got, &at)) return {PositionedReadStatus::ok, got};
    if (GetLastError() == ERROR_HANDLE_EOF) return {PositionedReadStatus::ok, 0};
    return {PositionedReadStatus::failed, 0};
}

// FILE_FLAG_SEQUENTIAL_SCAN on the open already reads ahead.
void startReading(std::intptr_t, std::uint64_t, std::uint64_t) {}

}  // namespace realsuffix
