#include "detect/suffix_detector.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>

#include "detect/keyword_scanner.h"
#include "detect/signature_chain.h"

namespace realsuffix {
namespace {

static_assert(kFirstBlockBytes >= kHeadBytes);

constexpr int ruleNumber(const SignatureRule& rule) { return static_cast<int>(&rule - kSignatureChain.data()) + 1; }

Detection matched(const SignatureRule& rule, std::string_view signature, std::uint64_t position) {
    return {rule.result, ruleNumber(rule), signature, position, false};
}

Detection noRuleMatched() { return {texts::kUnknown, 0, {}, 0, false}; }

Detection readFailed() { return {texts::kUnknown, 0, {}, 0, true}; }

// Every signature of the rules with fixed positions, in chain order (and, in
// a rule, in the order they are tried): bit i of a ProbeSet stands for
// kHeadProbes[i], so a lower bit always means an earlier rule.
struct HeadProbe {
    std::size_t rule;  // index into kSignatureChain
    std::string_view signature;
};
using ProbeSet = std::uint32_t;

constexpr std::size_t headProbeCount() {
    std::size_t count = 0;
    for (const SignatureRule& rule : kSignatureChain) {
        if (isScanRule(rule)) continue;
        for (std::string_view signature : rule.signatures) count += signature.empty() ? 0 : 1;
    }
    return count;
}
constexpr std::size_t kHeadProbeCount = headProbeCount();
static_assert(kHeadProbeCount <= 32, "a ProbeSet holds one bit per probe");

constexpr std::array<HeadProbe, kHeadProbeCount> kHeadProbes = [] {
    std::array<HeadProbe, kHeadProbeCount> probes{};
    std::size_t next = 0;
    for (std::size_t index = 0; index < kSignatureChain.size(); ++index) {
        if (isScanRule(kSignatureChain[index])) continue;
        for (std::string_view signature : kSignatureChain[index].signatures)
            if (!signature.empty()) probes[next++] = {index, signature};
    }
    return probes;
}();

constexpr ProbeSet probeBit(std::size_t probe) { return ProbeSet{1} << probe; }

// The probes whose signature begins with a given byte: a start position
// whose byte begins no signature costs one table look-up.
constexpr std::array<ProbeSet, 256> kProbesByFirstByte = [] {
    std::array<ProbeSet, 256> table{};
    for (std::size_t probe = 0; probe < kHeadProbeCount; ++probe)
        table[static_cast<unsigned char>(kHeadProbes[probe].signature[0])] |= probeBit(probe);
    return table;
}();

// The probes that may start at a given 0-based place of the head.
constexpr std::array<ProbeSet, kHeadBytes> kProbesAtStart = [] {
    std::array<ProbeSet, kHeadBytes> table{};
    for (std::size_t probe = 0; probe < kHeadProbeCount; ++probe) {
        const SignatureRule& rule = kSignatureChain[kHeadProbes[probe].rule];
        for (auto start = static_cast<std::size_t>(rule.first - 1); start < static_cast<std::size_t>(rule.last);
             ++start)
            table[start] |= probeBit(probe);
    }
    return table;
}();

// The probes that may start at a given place or any later one: once none of
// them is still wanted, the rest of the head can't change the outcome.
constexpr std::array<ProbeSet, kHeadBytes> kProbesFromStart = [] {
    std::array<ProbeSet, kHeadBytes> table{};
    ProbeSet later = 0;
    for (std::size_t start = kHeadBytes; start-- > 0;) table[start] = later |= kProbesAtStart[start];
    return table;
}();

// The probes of the rules before a given one.
constexpr std::array<ProbeSet, kSignatureChain.size()> kProbesOfEarlierRules = [] {
    std::array<ProbeSet, kSignatureChain.size()> table{};
    for (std::size_t rule = 0; rule < kSignatureChain.size(); ++rule)
        for (std::size_t probe = 0; probe < kHeadProbeCount; ++probe)
            if (kHeadProbes[probe].rule < rule) table[rule] |= probeBit(probe);
    return table;
}();

constexpr ProbeSet kAllProbes = kHeadProbeCount == 32 ? ~ProbeSet{0} : probeBit(kHeadProbeCount) - 1;

// The chain splits where the first whole-content rule stands: the rules
// before it need only the head, the rest also need the scan.
constexpr auto kRulesFromFirstScan = std::span(kSignatureChain).subspan(kFirstScanRule);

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
    char* const readArea = buffer.data() + kCarryRoomBytes;
    const std::size_t readCapacity = buffer.size() - kCarryRoomBytes;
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

// The earliest rule with fixed positions that the head satisfies, at its
// first position, if any. One pass over the head: at each start only the
// probes whose first byte stands there are compared, and a match leaves only
// the earlier rules wanted. A signature holds no zero byte, so a bounded
// compare decides exactly what a probe that stops at a zero byte would.
std::optional<Detection> firstHeadMatch(std::string_view head) {
    std::optional<Detection> best;
    ProbeSet wanted = kAllProbes;
    for (std::size_t start = 0; start < head.size() && (wanted & kProbesFromStart[start]) != 0; ++start) {
        ProbeSet candidates =
            wanted & kProbesAtStart[start] & kProbesByFirstByte[static_cast<unsigned char>(head[start])];
        for (; candidates != 0; candidates &= candidates - 1) {
            const HeadProbe& probe = kHeadProbes[static_cast<std::size_t>(std::countr_zero(candidates))];
            const std::string_view signature = probe.signature;
            if (head.size() - start < signature.size() ||
                std::memcmp(head.data() + start, signature.data(), signature.size()) != 0)
                continue;
            best = matched(kSignatureChain[probe.rule], signature, start + 1);
            wanted &= kProbesOfEarlierRules[probe.rule];
            break;
        }
    }
    return best;
}

// True when the head's match is a rule before the first whole-content one,
// which no scan can overrule.
bool decidedByHeadAlone(const std::optional<Detection>& headMatch) {
    return headMatch && static_cast<std::size_t>(headMatch->rule) <= kFirstScanRule;
}

// Runs the rest of the chain once the scan's outcome is known. The rules whose
// positions are fixed were decided on the head, which holds every byte their
// probes can reach.
Detection decideAfterScan(const std::optional<Detection>& headMatch, const KeywordScanner& scan) {
    std::size_t keyword = 0;
    for (const SignatureRule& rule : kRulesFromFirstScan) {
        if (isScanRule(rule)) {
            if (scan.found(keyword)) return matched(rule, rule.signatures[0], scan.position(keyword));
            ++keyword;
        } else if (headMatch && headMatch->rule == ruleNumber(rule)) {
            return *headMatch;
        }
    }
    return noRuleMatched();
}

bool matchesAt(std::string_view content, std::int64_t position, std::string_view signature) {
    const std::int64_t length = static_cast<std::int64_t>(content.size());
    const std::size_t start = static_cast<std::size_t>(std::clamp<std::int64_t>(position - 1, 0, length));
    std::string_view run = content.substr(start, signature.size());
    run = run.substr(0, run.find('\0'));
    return run == signature;
}

Detection detectFromSource(ByteSource& source, ScanBuffer& scanBuffer, ScanKernel kernel) {
    alignas(64) std::array<char, kFirstBlockBytes> firstBlock;
    const std::optional<std::size_t> firstCount = readFull(source, firstBlock.data(), firstBlock.size());
    if (!firstCount) return readFailed();

    const std::string_view head(firstBlock.data(), std::min(*firstCount, kHeadBytes));
    const std::optional<Detection> headMatch = firstHeadMatch(head);
    if (decidedByHeadAlone(headMatch)) return *headMatch;

    KeywordScanner scanner(kernel);
    const std::string_view block(firstBlock.data(), *firstCount);
    scanner.scan(block, 0);
    // A block that isn't full is the whole content: no scan buffer needed.
    if (!scanner.finished() && *firstCount == firstBlock.size()) {
        const std::span<char> buffer = scanBuffer.get();
        if (buffer.size() < kMinWorkBufferBytes) return noRuleMatched();
        if (!scanTheRest(source, buffer, block, scanner)) return readFailed();
    }
    return decideAfterScan(headMatch, scanner);
}

Detection detectFromSource(ByteSource& source, std::span<char> workBuffer, ScanKernel kernel) {
    FixedScanBuffer buffer(workBuffer);
    return detectFromSource(source, buffer, kernel);
}

Detection detectFromBytes(std::string_view content, ScanKernel kernel) {
    MemorySource source(content);
    std::array<char, kMinWorkBufferBytes> workBuffer;
    return detectFromSource(source, workBuffer, kernel);
}

}  // namespace realsuffix
