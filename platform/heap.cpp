/*
 * Allocation goes through a replaceable function pointer that starts as the system heap, while
 * every free goes straight back to the system heap and skips null. joinTexts measures all parts
 * first, takes one block of that total plus one from the allocator it is given, then copies the
 * parts and the NUL terminator.
 */
#include "platform/heap.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace realsuffix {
namespace {

#ifdef _WIN32
void* systemHeapAlloc(std::size_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }
void systemHeapFree(void* block) { HeapFree(GetProcessHeap(), 0, block); }
#else
// malloc(0) may give null; one byte keeps "null means no memory" true.
void* systemHeapAlloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }
void systemHeapFree(void* block) { std::free(block); }
#endif

// heapAlloc reads this on every call; setHeapAllocatorForTesting swaps it and never leaves it
// null.
HeapAllocator currentAllocator = systemHeapAlloc;

}  // namespace

void* heapAlloc(std::size_t size) { return currentAllocator(size); }

void heapFree(void* block) noexcept {
    if (block != nullptr) systemHeapFree(block);
}

HeapAllocator setHeapAllocatorForTesting(HeapAllocator allocator) {
    const HeapAllocator previous = currentAllocator;
    currentAllocator = allocator != nullptr ? allocator : systemHeapAlloc;
    return previous;
}

HeapText joinTexts(std::initializer_list<std::string_view> parts, HeapAllocator allocate) {
    std::size_t length = 0;
    for (std::string_view part : parts) length += part.size();
    // For example, parts "ab" and "cde" give a length of 5 and a 6-byte block holding "abcde",
    // with the NUL at index 5.
    HeapText joined(static_cast<char*>(allocate(length + 1)));
    if (!joined) return joined;
    char* next = joined.get();
    for (std::string_view part : parts) {
        std::memcpy(next, part.data(), part.size());
        next += part.size();
    }
    *next = '\0';
    return joined;
}

}  // namespace realsuffix
