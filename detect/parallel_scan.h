// The detection of one large file on several threads: the whole-content scan
// split into parts, each read with positioned reads and scanned as it comes,
// the parts joined by first occurrence. The same result, rule and position
// as detectFromSource on the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "detect/suffix_detector.h"

namespace realsuffix {

// What a positioned read gave.
enum class ReadAtStatus {
    ok,         // `count` bytes came; 0 means the content ends at the offset
    notCached,  // asked only for cached bytes and none were: nothing was read
    failed,     // a read error
};

struct ReadAtResult {
    ReadAtStatus status = ReadAtStatus::failed;
    std::size_t count = 0;
};

// Content that can be read at any offset, from several threads at once.
class PositionedSource {
public:
    // Reads up to `capacity` bytes at `offset` into `dest`. With
    // `onlyIfCached`, answers notCached rather than wait for a disk; a
    // source that can't tell reads as usual.
    virtual ReadAtResult readAt(std::uint64_t offset, char* dest, std::size_t capacity, bool onlyIfCached) = 0;
    // Tells the source that the bytes from `offset` on will be read soon,
    // so that it can start bringing them in while earlier ones are scanned.
    virtual void willRead(std::uint64_t /*offset*/, std::uint64_t /*length*/) {}

protected:
    ~PositionedSource() = default;
};

// How a content is cut into parts.
struct PartLayout {
    // Each part is at least this long: below it, a thread costs more than it
    // saves.
    std::uint64_t minPartBytes = std::uint64_t{8} << 20;
    // Parts begin at multiples of this, so that every read is aligned alike.
    std::uint64_t alignment = std::uint64_t{1} << 20;
};

// How many parts a scan of `size` bytes is split into on up to `threads`
// threads: 1 (no split) for a small content or a single thread.
unsigned partCount(std::uint64_t size, unsigned threads, const PartLayout& layout = {});

// Detects the `size` bytes that `source` holds (its size when it was
// opened: nothing past it is read). The first block decides the rules with
// fixed positions; the scan of the rest is split over up to `threads`
// threads, one per scan buffer, the calling thread among them. The other
// threads read only bytes that are already in memory: where they aren't, a
// thread stops and the calling thread reads what is left of its part in
// order, as a single thread would. A read that gives 0 bytes ends the content
// there, as a file that shrank does; a read error gives the unknown text
// with readError set. A buffer is asked for only when its part is scanned.
Detection detectSplit(PositionedSource& source, std::uint64_t size, std::span<ScanBuffer* const> scanBuffers,
                      const PartLayout& layout = {});

}  // namespace realsuffix
