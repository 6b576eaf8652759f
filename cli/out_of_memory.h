// The command line's own answer to running out of memory: one line on
// stderr and exit code 1, so that a script is told and nothing waits for a
// person (the window's fatal box is not for it).
#pragma once

#include <cstddef>
#include <span>

namespace realsuffix::cli {

[[noreturn]] void outOfMemory();

// Makes every failed allocation of the C++ library end this way.
void installOutOfMemoryHandler();

// A block of `size` bytes from the C heap, or the end as above.
void* allocateOrExit(std::size_t size);

}  // namespace realsuffix::cli
