// What this process holds, read from inside it: handles, window objects,
// memory and the busy blocks of its heap. Each counter is read the way the
// system offers it; one the system doesn't report (Wine answers some calls
// with 0 or with ERROR_CALL_NOT_IMPLEMENTED) is read as nothing.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace realsuffix::test {

using Reading = std::optional<std::uint64_t>;

// A live process always has handles, so 0 means "not counted".
inline Reading processHandleCount() {
    DWORD count = 0;
    if (!GetProcessHandleCount(GetCurrentProcess(), &count) || count == 0) return std::nullopt;
    return count;
}

inline Reading guiResources(DWORD kind) {
    SetLastError(ERROR_SUCCESS);
    const DWORD count = GetGuiResources(GetCurrentProcess(), kind);
    if (count == 0 && GetLastError() != ERROR_SUCCESS) return std::nullopt;
    return count;
}

inline Reading gdiObjects() { return guiResources(GR_GDIOBJECTS); }
inline Reading userObjects() { return guiResources(GR_USEROBJECTS); }

inline std::optional<PROCESS_MEMORY_COUNTERS_EX> memoryCounters() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters)) {
        return std::nullopt;
    }
    return counters;
}

// A running program has written some memory of its own, so 0 means "not counted".
inline Reading privateBytes() {
    const auto counters = memoryCounters();
    if (!counters || counters->PrivateUsage == 0) return std::nullopt;
    return counters->PrivateUsage;
}

inline Reading pagefileBytes() {
    const auto counters = memoryCounters();
    if (!counters || counters->PagefileUsage == 0) return std::nullopt;
    return counters->PagefileUsage;
}

// One entry of the system's handle list. Windows and Wine name the first
// field differently (a 16-bit process id and a back-trace index, or one
// 32-bit id); for ids below 65536 both read the same through the low half.
struct SystemHandleEntry {
    USHORT processId;
    USHORT processIdHighOrBackTrace;
    UCHAR objectType;
    UCHAR attributes;
    USHORT handleValue;
    PVOID object;
    ULONG grantedAccess;
};

// The handles of every process, as NtQuerySystemInformation lists them
// (class 16), counted for this process only. ntdll is loaded at run time:
// the call is not in the import libraries.
inline Reading systemHandleListEntries() {
    using Query = LONG(WINAPI*)(ULONG infoClass, PVOID buffer, ULONG size, PULONG needed);
    constexpr ULONG kSystemHandleInformation = 16;
    constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    const FARPROC address = ntdll != nullptr ? GetProcAddress(ntdll, "NtQuerySystemInformation") : nullptr;
    if (address == nullptr) return std::nullopt;
    const auto query = reinterpret_cast<Query>(reinterpret_cast<void (*)()>(address));

    std::vector<unsigned char> buffer(1 << 16);
    LONG status = kInfoLengthMismatch;
    for (int attempt = 0; attempt < 16 && status == kInfoLengthMismatch; ++attempt) {
        ULONG needed = 0;
        status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status == kInfoLengthMismatch) buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 4096));
    }
    if (status < 0) return std::nullopt;
    ULONG count = 0;
    std::memcpy(&count, buffer.data(), sizeof count);
    // The entries start at the first multiple of a pointer's alignment after the count.
    const std::size_t first = alignof(SystemHandleEntry) > sizeof(ULONG) ? alignof(SystemHandleEntry) : sizeof(ULONG);
    const std::size_t fitting = (buffer.size() - first) / sizeof(SystemHandleEntry);
    const USHORT ownId = static_cast<USHORT>(GetCurrentProcessId());
    std::uint64_t ours = 0;
    for (std::size_t index = 0; index < count && index < fitting; ++index) {
        SystemHandleEntry entry;
        std::memcpy(&entry, buffer.data() + first + index * sizeof entry, sizeof entry);
        if (entry.processId == ownId) ++ours;
    }
    if (ours == 0) return std::nullopt;  // this very query holds none, but the process does
    return ours;
}

struct WindowCount {
    DWORD processId;
    std::uint64_t windows;
};

inline BOOL CALLBACK countWindow(HWND, LPARAM data) {
    ++reinterpret_cast<WindowCount*>(data)->windows;
    return TRUE;
}

// Counts `window`, if this process owns it, with everything inside it.
inline BOOL CALLBACK countOwnWindowTree(HWND window, LPARAM data) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != reinterpret_cast<WindowCount*>(data)->processId) return TRUE;
    countWindow(window, data);
    EnumChildWindows(window, countWindow, data);
    return TRUE;
}

// The windows of this process: top-level ones with everything inside them,
// and the message-only windows that OLE and the clipboard make.
inline Reading processWindows() {
    WindowCount count{GetCurrentProcessId(), 0};
    EnumWindows(countOwnWindowTree, reinterpret_cast<LPARAM>(&count));
    for (HWND window = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); window != nullptr;
         window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr)) {
        countOwnWindowTree(window, reinterpret_cast<LPARAM>(&count));
    }
    return count.windows;
}

struct HeapUse {
    std::uint64_t busyBlocks = 0;
    std::uint64_t busyBytes = 0;
};

// The busy blocks of the process heap, walked with the heap locked.
inline std::optional<HeapUse> processHeapUse() {
    const HANDLE heap = GetProcessHeap();
    if (!HeapLock(heap)) return std::nullopt;
    HeapUse use;
    PROCESS_HEAP_ENTRY entry{};
    entry.lpData = nullptr;
    while (HeapWalk(heap, &entry)) {
        if (!(entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)) continue;
        ++use.busyBlocks;
        use.busyBytes += entry.cbData;
    }
    const bool walkedToTheEnd = GetLastError() == ERROR_NO_MORE_ITEMS;
    HeapUnlock(heap);
    if (!walkedToTheEnd) return std::nullopt;
    return use;
}

inline Reading heapBusyBlocks() {
    const auto use = processHeapUse();
    return use ? Reading(use->busyBlocks) : std::nullopt;
}

inline Reading heapBusyBytes() {
    const auto use = processHeapUse();
    return use ? Reading(use->busyBytes) : std::nullopt;
}

}  // namespace realsuffix::test
