// Decides a file's real suffix from its bytes, by the signature chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "detect/keyword_scanner.h"

namespace realsuffix {

// True when `content` holds `signature` exactly, beginning at the 1-based
// `position`. The probe takes the bytes from there, clamped to the content,
// and compares them as a text, which ends at a zero byte: so a signature that
// would run past the end, or a zero byte inside the compared run, never
// matches.
bool matchesAt(std::string_view content, std::int64_t position, std::string_view signature);

// Where the detection reads content from, front to back.
class ByteSource {
public:
    // Fills up to `capacity` bytes at `dest`; returns how many came, 0 at the
    // end of the content, or nothing on a read error.
    virtual std::optional<std::size_t> read(char* dest, std::size_t capacity) = 0;

protected:
    ~ByteSource() = default;
};

// What decided a content's result.
struct Detection {
    // A suffix of the chain or the unknown text; a whole literal, so its
    // bytes are followed by a NUL.
    std::string_view result;
    // The matched rule's number in the chain, 1 to 23; 0 when none matched.
    int rule = 0;
    // The signature that matched and its 1-based position (for the
    // whole-content rules, its first occurrence); empty and 0 when none did.
    std::string_view signature;
    std::uint64_t position = 0;
    // True when a read error ended the content: the result is then the
    // unknown text, whatever had been seen.
    bool readError = false;
};

// The smallest scan buffer detectFromSource accepts.
inline constexpr std::size_t kMinWorkBufferBytes = 4096;
// The first block of a content is read onto the stack: most files are
// decided by their first bytes, and a small file ends inside it.
inline constexpr std::size_t kFirstBlockBytes = 4096;
// Room kept in front of each read into the scan buffer for the bytes carried
// over from the last window, so that the read destination itself stays
// aligned: the reads after the first block fill a buffer of N bytes with
// N - kCarryRoomBytes at a time.
inline constexpr std::size_t kCarryRoomBytes = 64;
static_assert(KeywordScanner::kCarryBytes <= kCarryRoomBytes);
static_assert(kMinWorkBufferBytes > kCarryRoomBytes);
// The scan buffer the program uses: reads large enough that their count
// costs little, small enough that the scan finds each block still in the
// processor's cache after the copy (1 MiB blocks scanned 10-20% slower).
inline constexpr std::size_t kWorkBufferBytes = (std::size_t{256} << 10) + 64;

// The buffer for the whole-content scan, asked for only when the first block
// of the content decides nothing. It may be taken when first asked for and
// kept from one content to the next.
class ScanBuffer {
public:
    // At least kMinWorkBufferBytes; a smaller one makes the scan give up with
    // the unknown text.
    virtual std::span<char> get() = 0;

protected:
    ~ScanBuffer() = default;
};

// A scan buffer that the caller already holds.
class FixedScanBuffer final : public ScanBuffer {
public:
    explicit FixedScanBuffer(std::span<char> buffer) : buffer_(buffer) {}
    std::span<char> get() override { return buffer_; }

private:
    std::span<char> buffer_;
};

// Returns what decides the content that `source` delivers. The first block
// (4 KiB) is read onto the stack, and the rules decided by the first bytes
// look only at it; the whole-content rules stream the rest through
// `scanBuffer` in one pass. A read error counts as unreadable content, like
// an empty file. Never fails and never allocates.
// `kernel` (one of availableScanKernels()) chooses how the scan runs; every
// kernel gives the same result.
Detection detectFromSource(ByteSource& source, ScanBuffer& scanBuffer, ScanKernel kernel = fastestScanKernel());
// The same with a buffer the caller holds (at least kMinWorkBufferBytes).
Detection detectFromSource(ByteSource& source, std::span<char> workBuffer, ScanKernel kernel = fastestScanKernel());

// The same for content already in memory.
Detection detectFromBytes(std::string_view content, ScanKernel kernel = fastestScanKernel());

// The steps of detectFromSource, for callers that run the whole-content scan
// themselves (detect/parallel_scan.h). The first rule with fixed positions
// that `head` satisfies, if any; `head` is the content's first kHeadBytes
// bytes, or all of it when it is shorter.
std::optional<Detection> firstHeadMatch(std::string_view head);
// True when that match is a rule before every whole-content rule, so no scan
// can overrule it.
bool decidedByHeadAlone(const std::optional<Detection>& headMatch);
// The chain's decision once the scan of the whole content is over.
Detection decideAfterScan(const std::optional<Detection>& headMatch, const KeywordScanner& scan);

}  // namespace realsuffix
