// The window's answer to running out of memory: the fatal error box with the
// size asked for, then the end. Only the window and its tests link it; the
// command line has its own (cli/out_of_memory.h).
#pragma once

#include <cstddef>

namespace realsuffix {

// Returns a block of `size` bytes from the process heap (through heapAlloc,
// so its test seam applies). When the heap can't give it, shows the fatal
// error box with the size and ends the process; it never returns null.
void* heapAllocOrDie(std::size_t size);

}  // namespace realsuffix
