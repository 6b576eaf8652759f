#include "ui/fatal/heap_or_die.h"

#include "platform/heap.h"
#include "ui/fatal/fatal_error.h"

namespace realsuffix {

void* heapAllocOrDie(std::size_t size) {
    if (void* block = heapAlloc(size)) return block;
    // Built on the stack: the heap is what failed.
    char message[128];
    formatAllocFailed(size, message, sizeof message);
    fatalError(message);
}

}  // namespace realsuffix
