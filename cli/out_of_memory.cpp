#include "cli/out_of_memory.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace realsuffix::cli {

void outOfMemory() {
    // No allocation on the way out: the heap is what failed.
    std::fputs("realsuffix-cli: out of memory\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void installOutOfMemoryHandler() { std::set_new_handler(outOfMemory); }

void* allocateOrExit(std::size_t size) {
    void* block = std::malloc(size);
    if (block == nullptr) outOfMemory();
    return block;
}

}  // namespace realsuffix::cli
