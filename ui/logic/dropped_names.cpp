#include "ui/logic/dropped_names.h"

#include <limits>

#include "ui/fatal/heap_or_die.h"

namespace realsuffix {
namespace {

constexpr std::size_t kTooLarge = std::numeric_limits<std::size_t>::max();

// a + b, or kTooLarge when the sum can't be counted: the heap then refuses it.
std::size_t addOrTooLarge(std::size_t a, std::size_t b) { return a <= kTooLarge - b ? a + b : kTooLarge; }

}  // namespace

HeapText joinDroppedNames(const DroppedNames& names) {
    const std::size_t count = names.count();
    const std::size_t separator = count >= 2 ? 2 : 0;  // CR LF after each of several

    // Each length is asked for once: the list may answer differently the
    // second time, and the payload is sized and filled from the same answers.
    HeapBlock lengthsBlock;
    if (count > 0) {
        lengthsBlock.reset(
            heapAllocOrDie(count <= kTooLarge / sizeof(std::size_t) ? count * sizeof(std::size_t) : kTooLarge));
    }
    auto* const lengths = static_cast<std::size_t*>(lengthsBlock.get());
    std::size_t size = 1;
    for (std::size_t i = 0; i < count; ++i) {
        lengths[i] = names.length(i);
        size = addOrTooLarge(size, addOrTooLarge(lengths[i], separator));
    }

    HeapText payload(static_cast<char*>(heapAllocOrDie(size)));
    char* next = payload.get();
    for (std::size_t i = 0; i < count; ++i) {
        // Room for the name as long as its length said, and its NUL. A copy
        // that comes out shorter (the list changed, or a query failed) moves
        // the rest up instead of leaving a gap.
        const std::size_t room = lengths[i] + 1;
        const std::size_t copied = names.copy(i, next, room);
        next += copied < room ? copied : room - 1;
        if (separator != 0) {
            *next++ = '\r';
            *next++ = '\n';
        }
    }
    *next = '\0';
    return payload;
}

}  // namespace realsuffix
