// The process heap: every text and buffer the programs make comes from it.
// A service that takes a block returns an empty owner when the heap can't
// give one, or takes its blocks from the allocation its caller passes: what
// running out means is each program's own policy (the window's is
// heapAllocOrDie in ui/fatal/, the command line's is in cli/out_of_memory.h).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "platform/unique_resource.h"

namespace realsuffix {

// Where a block comes from: heapAlloc, or a policy that never returns null.
using HeapAllocator = void* (*)(std::size_t size);

// Returns a block of `size` bytes from the process heap (a distinct block
// also for 0), or null when the heap can't give it.
void* heapAlloc(std::size_t size);
void heapFree(void* block) noexcept;

// A seam for tests: replaces the allocation that heapAlloc makes (null
// means "no memory") and returns the previous one. Null restores the heap.
HeapAllocator setHeapAllocatorForTesting(HeapAllocator allocator);

struct HeapBlockPolicy {
    using Handle = void*;
    static Handle invalid() { return nullptr; }
    static void release(Handle block) { heapFree(block); }
};
using HeapBlock = UniqueResource<HeapBlockPolicy>;

// A NUL-terminated ANSI text on the process heap.
struct HeapTextPolicy {
    using Handle = char*;
    static Handle invalid() { return nullptr; }
    static void release(Handle text) { heapFree(text); }
};
using HeapText = UniqueResource<HeapTextPolicy>;

// The bytes of a heap text up to its NUL; an absent text is the empty text.
inline std::string_view textOf(const HeapText& text) {
    return text ? std::string_view(text.get()) : std::string_view();
}

// A fresh text holding `parts` one after another, nothing between them, and
// one terminating NUL: its block, of the sum of their lengths plus one, comes
// from `allocate`. Empty when `allocate` gives none.
HeapText joinTexts(std::initializer_list<std::string_view> parts, HeapAllocator allocate);

// A fresh NUL-terminated copy of `text`, its block from `allocate`.
inline HeapText copyText(std::string_view text, HeapAllocator allocate) { return joinTexts({text}, allocate); }

}  // namespace realsuffix
