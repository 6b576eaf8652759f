#include "detect/parallel_scan.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "detect/keyword_scanner.h"
#include "texts/gbk_texts.h"

namespace realsuffix {
namespace {

constexpr std::size_t kCarry = KeywordScanner::kCarryBytes;

enum class PartState {
    waiting,    // nothing or some of it scanned; the rest is still to do
    complete,   // scanned to its end
    notNeeded,  // the chain's first keyword was found in it or before it
    ended,      // the content ended inside it, at contentEnd
    failed,     // a read error
};

// One part of the content, [begin, end), and what its scan found so far.
struct Part {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::uint64_t scannedTo = 0;  // every byte before it was scanned
    std::uint64_t contentEnd = 0;
    PartState state = PartState::waiting;
    KeywordScanner scanner;
};

// The earliest part whose scan found the chain's first keyword: the parts
// after it can't change the outcome, and stop.
class FirstKeywordPart {
public:
    void foundIn(std::size_t part) {
        std::size_t current = part_.load(std::memory_order_relaxed);
        while (part < current && !part_.compare_exchange_weak(current, part, std::memory_order_relaxed)) {
        }
    }
    bool foundBefore(std::size_t part) const { return part_.load(std::memory_order_relaxed) < part; }

private:
    std::atomic<std::size_t> part_{SIZE_MAX};
};

// Reads until `count` bytes are in, the content ends or a read fails.
ReadAtResult readFullAt(PositionedSource& source, std::uint64_t offset, char* dest, std::size_t count,
                        bool onlyIfCached) {
    std::size_t got = 0;
    while (got < count) {
        const ReadAtResult read = source.readAt(offset + got, dest + got, count - got, onlyIfCached);
        if (read.status != ReadAtStatus::ok) {
            // Bytes already in stay in; the next attempt starts after them.
            if (got == 0) return read;
            break;
        }
        if (read.count == 0) break;
        got += read.count;
    }
    return {ReadAtStatus::ok, got};
}

// Notes a read that didn't bring what was asked; false when the part's scan
// can't go on.
bool settleShortRead(Part& part, const ReadAtResult& read, std::uint64_t offset) {
    switch (read.status) {
    case ReadAtStatus::notCached: return false;  // the part stays waiting
    case ReadAtStatus::failed: part.state = PartState::failed; return false;
    case ReadAtStatus::ok: break;
    }
    if (read.count != 0) return true;
    part.state = PartState::ended;
    part.contentEnd = offset;
    return false;
}

// Scans the part from where its scan stopped to its end. The few bytes
// before that place are read first, so that a keyword across the seam is
// seen; each later read lands at the buffer's aligned read area.
void scanPart(PositionedSource& source, Part& part, std::size_t index, std::span<char> buffer, bool onlyIfCached,
              FirstKeywordPart& firstKeyword) {
    char* const readArea = buffer.data() + kCarryRoomBytes;
    const std::size_t readCapacity = buffer.size() - kCarryRoomBytes;
    std::uint64_t offset = part.scannedTo;
    std::size_t carry = static_cast<std::size_t>(std::min<std::uint64_t>(kCarry, offset));
    const ReadAtResult before = readFullAt(source, offset - carry, readArea - carry, carry, onlyIfCached);
    if (before.status != ReadAtStatus::ok) {
        settleShortRead(part, before, offset - carry);
        return;
    }
    if (before.count < carry) {
        settleShortRead(part, {ReadAtStatus::ok, 0}, offset - carry + before.count);
        return;
    }
    while (offset < part.end) {
        if (part.scanner.finished() || firstKeyword.foundBefore(index)) {
            part.state = PartState::notNeeded;
            return;
        }
        const std::size_t ask = static_cast<std::size_t>(std::min<std::uint64_t>(readCapacity, part.end - offset));
        const ReadAtResult read = source.readAt(offset, readArea, ask, onlyIfCached);
        if (read.status != ReadAtStatus::ok || read.count == 0) {
            settleShortRead(part, read, offset);
            return;
        }
        const std::string_view window(readArea - carry, carry + read.count);
        part.scanner.scan(window, offset - carry);
        offset += read.count;
        part.scannedTo = offset;
        if (part.scanner.finished()) firstKeyword.foundIn(index);
        carry = std::min(kCarry, window.size());
        std::memmove(readArea - carry, window.data() + window.size() - carry, carry);
    }
    part.state = PartState::complete;
}

// Parts end at multiples of `alignment`, the last at the content's end.
std::vector<Part> splitIntoParts(std::uint64_t begin, std::uint64_t size, unsigned count, std::uint64_t alignment) {
    std::vector<Part> parts(count);
    for (unsigned index = 0; index < count; ++index) {
        parts[index].begin = index == 0 ? begin : parts[index - 1].end;
        const std::uint64_t share = size / count * (index + 1);
        parts[index].end = index + 1 == count ? size : std::max(parts[index].begin, share / alignment * alignment);
        parts[index].scannedTo = parts[index].begin;
    }
    return parts;
}

// The parts' findings in content order, as one scan from the front would
// have left them; false when a read error came before the outcome was
// known.
bool joinParts(const std::vector<Part>& parts, KeywordScanner& total) {
    for (const Part& part : parts) {
        total.takeEarlier(part.scanner);
        if (total.finished()) return true;
        if (part.state == PartState::failed) return false;
        if (part.state == PartState::ended) {
            total.forgetPast(part.contentEnd);
            return true;
        }
    }
    return true;
}

// A file read from the disk by one thread: the source is asked to bring in
// the stretch ahead of the reads, a step at a time, so the disk works while
// a block is scanned instead of waiting for each read in turn. Each request
// makes the system look at, and submit, every page of its stretch, so no
// page is asked for twice. With a thread to spare, a second thread makes the
// requests beside the reads and the scan instead of between them (1 GiB
// evicted: 340 ms against 420 ms).
class ReadingAhead final : public PositionedSource {
public:
    // With `withThread`, the requests come from a thread of their own, if
    // the system starts one.
    ReadingAhead(PositionedSource& source, std::uint64_t size, bool withThread) : source_(source), size_(size) {
        if (!withThread) return;
        try {
            asker_ = std::thread([this] { askAhead(); });
        } catch (const std::system_error&) {
            // The reads ask, as with one thread.
        }
    }
    ReadingAhead(const ReadingAhead&) = delete;
    ReadingAhead& operator=(const ReadingAhead&) = delete;
    ~ReadingAhead() {
        if (!asker_.joinable()) return;
        stopped_.store(true);
        asker_.join();
    }

    ReadAtResult readAt(std::uint64_t offset, char* dest, std::size_t capacity, bool onlyIfCached) override {
        const ReadAtResult read = source_.readAt(offset, dest, capacity, onlyIfCached);
        if (read.status == ReadAtStatus::ok && read.count > 0) {
            if (asker_.joinable()) {
                reached_.store(offset + read.count, std::memory_order_relaxed);
            } else {
                while (askNextStep(offset + read.count)) {
                }
            }
        }
        return read;
    }

private:
    // Far enough ahead, in steps, that a read never waits for its stretch
    // to be asked for.
    static constexpr std::uint64_t kAheadBytes = std::uint64_t{16} << 20;
    static constexpr std::uint64_t kStepBytes = std::uint64_t{2} << 20;
    // How often the thread looks at how far the reads came. A timer, not the
    // reads, wakes it: woken by the reading thread, it was put on that
    // thread's processor, where its requests held the reads up (450 ms
    // against 340 ms).
    static constexpr std::chrono::microseconds kLookEvery{200};

    // Asks for the next step when what is asked for ends less than
    // kAheadBytes past `reached`; false when no step is due.
    bool askNextStep(std::uint64_t reached) {
        askedTo_ = std::max(askedTo_, reached);
        // A request of no length would mean "to the end", past the size.
        if (askedTo_ >= size_ || askedTo_ >= reached + kAheadBytes) return false;
        source_.willRead(askedTo_, std::min(kStepBytes, size_ - askedTo_));
        askedTo_ += kStepBytes;
        return true;
    }

    // The thread: asks until the content's end or until the reads stop.
    void askAhead() {
        while (!stopped_.load() && askedTo_ < size_) {
            if (!askNextStep(reached_.load(std::memory_order_relaxed))) std::this_thread::sleep_for(kLookEvery);
        }
    }

    PositionedSource& source_;
    const std::uint64_t size_;
    std::uint64_t askedTo_ = 0;  // every byte before it was asked for; only the asking thread's
    std::atomic<std::uint64_t> reached_{0};
    std::atomic<bool> stopped_{false};
    std::thread asker_;  // last: it starts once the rest is ready
};

// True when a part before `index` ended the content or found the first
// keyword: then the part at `index` no longer matters.
bool settledBefore(const std::vector<Part>& parts, std::size_t index, const FirstKeywordPart& firstKeyword) {
    if (firstKeyword.foundBefore(index)) return true;
    for (std::size_t earlier = 0; earlier < index; ++earlier) {
        const PartState state = parts[earlier].state;
        if (state == PartState::ended || state == PartState::failed) return true;
    }
    return false;
}

// Scans [begin, size) into `scanner` on one thread per part; false on a read
// error that decides the outcome.
bool scanSplit(PositionedSource& source, std::uint64_t begin, std::uint64_t size,
               std::span<const std::span<char>> buffers, std::uint64_t alignment, KeywordScanner& scanner) {
    std::vector<Part> parts = splitIntoParts(begin, size, static_cast<unsigned>(buffers.size()), alignment);
    FirstKeywordPart firstKeyword;
    std::vector<std::thread> helpers;
    helpers.reserve(parts.size());
    for (std::size_t index = 1; index < parts.size(); ++index) {
        try {
            helpers.emplace_back(
                [&, index] { scanPart(source, parts[index], index, buffers[index], true, firstKeyword); });
        } catch (const std::system_error&) {
            // No thread: the part waits for the calling thread.
            break;
        }
    }
    scanPart(source, parts[0], 0, buffers[0], false, firstKeyword);
    for (std::thread& helper : helpers) helper.join();
    // What the helpers left is read in order, as a single thread would.
    for (std::size_t index = 1; index < parts.size(); ++index) {
        if (parts[index].state == PartState::waiting && !settledBefore(parts, index, firstKeyword))
            scanPart(source, parts[index], index, buffers[0], false, firstKeyword);
    }
    return joinParts(parts, scanner);
}

Detection unknown(bool readError) { return {texts::kUnknown, 0, {}, 0, readError}; }

}  // namespace

unsigned partCount(std::uint64_t size, unsigned threads, const PartLayout& layout) {
    if (threads <= 1) return 1;
    return static_cast<unsigned>(std::clamp<std::uint64_t>(size / layout.minPartBytes, 1, threads));
}

Detection detectSplit(PositionedSource& source, std::uint64_t size, std::span<ScanBuffer* const> scanBuffers,
                      const PartLayout& layout) {
    alignas(64) std::array<char, kFirstBlockBytes> firstBlock;
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(firstBlock.size(), size));
    // A file whose first block isn't in memory is read from the disk: then
    // one thread reads it in order, at the disk's speed. Helpers would each
    // start the system's read-ahead at their own part and make it seek.
    const ReadAtResult probe = source.readAt(0, firstBlock.data(), wanted, true);
    const bool cached = probe.status == ReadAtStatus::ok && probe.count == wanted;
    const ReadAtResult first = cached ? probe : readFullAt(source, 0, firstBlock.data(), wanted, false);
    if (first.status != ReadAtStatus::ok) return unknown(true);

    const std::string_view block(firstBlock.data(), first.count);
    const std::optional<Detection> headMatch = firstHeadMatch(block.substr(0, kHeadBytes));
    if (decidedByHeadAlone(headMatch)) return *headMatch;

    KeywordScanner scanner;
    scanner.scan(block, 0);
    // A block that isn't full is the whole content.
    if (!scanner.finished() && first.count == firstBlock.size() && size > firstBlock.size()) {
        const unsigned parts = cached ? partCount(size, static_cast<unsigned>(scanBuffers.size()), layout) : 1;
        std::vector<std::span<char>> buffers;
        for (unsigned index = 0; index < parts; ++index) {
            const std::span<char> buffer = scanBuffers[index]->get();
            if (buffer.size() < kMinWorkBufferBytes) break;
            buffers.push_back(buffer);
        }
        if (buffers.empty()) return unknown(false);
        // From the disk, a thread the split would have used asks ahead.
        std::optional<ReadingAhead> fromDisk;
        if (!cached) fromDisk.emplace(source, size, scanBuffers.size() > 1);
        PositionedSource& reader = cached ? source : *fromDisk;
        if (!scanSplit(reader, firstBlock.size(), size, buffers, layout.alignment, scanner)) return unknown(true);
    }
    return decideAfterScan(headMatch, scanner);
}

}  // namespace realsuffix
