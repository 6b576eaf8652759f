#include "detect/suffix_detector.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "detect/keyword_scanner.h"
#include "detect/signature_chain.h"

namespace realsuffix {
namespace {

// Room kept in front of each read into the scan buffer for the bytes carried
// over from the last window, so that the read destination itself stays
// aligned.
constexpr std::size_t kCarryRoom = 64;
static_assert(KeywordScanner::kCarryBytes <= kCarryRoom);
static_assert(kMinWorkBufferBytes > kCarryRoom);
// The first block is read onto the stack: most files are decided by their
// first bytes, and a small file ends inside it.
constexpr std::size_t kFirstBlockBytes = 4096;
static_assert(kFirstBlockBytes >= kHeadBytes);

constexpr int ruleNumber(const SignatureRule& rule) { return static_cast<int>(&rule - kSignatureChain.data()) + 1; }

Detection matched(const SignatureRule& rule, std::string_view signature, std::uint64_t position) {
    return {rule.result, ruleNumber(rule), signature, position, false};
}

Detection noRuleMatched() { return {texts::kUnknown, 0, {}, 0, false}; }

Detection readFailed() { return {texts::kUnknown, 0, {}, 0, true}; }

// The first match of a fixed-position rule in the head, if any.
std::optional<Detection> matchInHead(const SignatureRule& rule, std::string_view head) {
    for (std::int64_t position = rule.first; position <= rule.last; ++position) {
        for (std::string_view signature : rule.signatures) {
            if (!signature.empty() && matchesAt(head, position, signature))
                return matched(rule, signature, static_cast<std::uint64_t>(position));
        }
    }
    return std::nullopt;
}

// The chain splits where the first whole-content rule stands: the rules
// before it need only the head, the rest also need the scan.
constexpr auto kHeadOnlyRules = std::span(kSignatureChain).first(kFirstScanRule);
constexpr auto kRulesFromFirstScan = std::span(kSignatureChain).subspan(kFirstScanRule);

// Returns the first rule before the scans that the head decides, if any.
std::optional<Detection> decideByHeadAlone(std::string_view head) {
    for (const SignatureRule& rule : kHeadOnlyRules) {
        if (auto detection = matchInHead(rule, head)) return detection;
    }
    return std::nullopt;
}

// Runs the rest of the chain once the scan's outcome is known. Rules whose
// positions are fixed look only at the head, which holds every byte their
// probes can reach.
Detection decideAfterScan(std::string_view head, const KeywordScanner& scan) {
    std::size_t keyword = 0;
    for (const SignatureRule& rule : kRulesFromFirstScan) {
        if (isScanRule(rule)) {
            if (scan.found(keyword)) return matched(rule, rule.signatures[0], scan.position(keyword));
            ++keyword;
        } else if (auto detection = matchInHead(rule, head)) {
            return *detection;
        }
    }
    return noRuleMatched();
}

// Reads until `capacity` bytes are in or the content ends; nothing on a read
// error.
std::optional<std::size_t> readFull(ByteSource& source, char* dest, std::size_t capacity) {
    std::size_t got = 0;
    while (got < capacity) {
        const std::optional<std::size_t> count = source.read(dest + got, capacity - got);
        if (!count) return std::nullopt;
        if (*count == 0) break;
        got += *count;
    }
    return got;
}

// Scans what follows the first block, through the scan buffer: each read
// lands at the aligned read area, and the last bytes of the window before
// stand just in front of it. False on a read error.
bool scanTheRest(ByteSource& source, std::span<char> buffer, std::string_view firstBlock, KeywordScanner& scanner) {
    char* const readArea = buffer.data() + kCarryRoom;
    const std::size_t readCapacity = buffer.size() - kCarryRoom;
    std::string_view window = firstBlock;
    std::uint64_t windowOffset = 0;
    while (!window.empty() && !scanner.finished()) {
        const std::size_t carry = std::min(KeywordScanner::kCarryBytes, window.size());
        std::memmove(readArea - carry, window.data() + window.size() - carry, carry);
        windowOffset += window.size() - carry;
        const std::optional<std::size_t> count = source.read(readArea, readCapacity);
        if (!count) return false;
        window = *count == 0 ? std::string_view() : std::string_view(readArea - carry, carry + *count);
        scanner.scan(window, windowOffset);
    }
    return true;
}

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view content) : rest_(content) {}
    std::optional<std::size_t> read(char* dest, std::size_t capacity) override {
        const std::size_t count = std::min(capacity, rest_.size());
        std::memcpy(dest, rest_.data(), count);
        rest_.remove_prefix(count);
        return count;
    }

private:
    std::string_view rest_;
};

}  // namespace

bool matchesAt(std::string_view content, std::int64_t position, std::string_view signature) {
    const std::int64_t length = static_cast<std::int64_t>(content.size());
    const std::size_t start = static_cast<std::size_t>(std::clamp<std::int64_t>(position - 1, 0, length));
    std::string_view run = content.substr(start, signature.size());
    run = run.substr(0, run.find('\0'));
    return run == signature;
}

Detection detectFromSource(ByteSource& source, ScanBuffer& scanBuffer) {
    alignas(64) std::array<char, kFirstBlockBytes> firstBlock;
    const std::optional<std::size_t> firstCount = readFull(source, firstBlock.data(), firstBlock.size());
    if (!firstCount) return readFailed();

    const std::string_view head(firstBlock.data(), std::min(*firstCount, kHeadBytes));
    if (auto detection = decideByHeadAlone(head)) return *detection;

    KeywordScanner scanner;
    const std::string_view block(firstBlock.data(), *firstCount);
    scanner.scan(block, 0);
    // A block that isn't full is the whole content: no scan buffer needed.
    if (!scanner.finished() && *firstCount == firstBlock.size()) {
        const std::span<char> buffer = scanBuffer.get();
        if (buffer.size() < kMinWorkBufferBytes) return noRuleMatched();
        if (!scanTheRest(source, buffer, block, scanner)) return readFailed();
    }
    return decideAfterScan(head, scanner);
}

Detection detectFromSource(ByteSource& source, std::span<char> workBuffer) {
    FixedScanBuffer buffer(workBuffer);
    return detectFromSource(source, buffer);
}

Detection detectFromBytes(std::string_view content) {
    MemorySource source(content);
    std::array<char, kMinWorkBufferBytes> workBuffer;
    return detectFromSource(source, workBuffer);
}

}  // namespace realsuffix
