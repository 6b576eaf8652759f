// Finds the whole-content signatures ("Word", "Excel") in one pass over
// content that arrives in chunks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "detect/signature_chain.h"

namespace realsuffix {

// How the scan looks for candidates: a byte at a time, or a whole vector of
// 16 or 32 bytes per step. Every kernel finds exactly the same matches.
enum class ScanKernel { scalar, sse2, avx2 };

// The kernels this processor can run, the scalar one first.
std::span<const ScanKernel> availableScanKernels();
// The fastest of them, chosen once.
ScanKernel fastestScanKernel();

class KeywordScanner {
public:
    // Bytes a caller must carry from the end of one window to the front of
    // the next, so that a signature straddling two reads is still seen.
    static constexpr std::size_t kCarryBytes = [] {
        std::size_t longest = 0;
        for (std::string_view keyword : kScanKeywords)
            if (keyword.size() > longest) longest = keyword.size();
        return longest - 1;
    }();

    // `kernel` must be one of availableScanKernels().
    explicit KeywordScanner(ScanKernel kernel = fastestScanKernel()) : kernel_(kernel) {}

    // Looks for every keyword in `window`, which begins with the bytes carried
    // over from the previous window; `offset` is the 0-based place of the
    // window's first byte in the content. Matches are only counted where the
    // whole keyword lies inside the window; the first one of each keyword is
    // remembered.
    void scan(std::string_view window, std::uint64_t offset);

    // True once the first keyword of the chain was found: no later content can
    // change the outcome then.
    bool finished() const { return found_[0]; }

    bool found(std::size_t keyword) const { return found_[keyword]; }
    // The 1-based position of the keyword's first occurrence, once found.
    std::uint64_t position(std::size_t keyword) const { return positions_[keyword]; }

    // Takes each keyword's occurrence from `other` (a scanner of another part
    // of the same content) where it comes before this one's.
    void takeEarlier(const KeywordScanner& other);
    // Forgets the occurrences that don't lie wholly inside the first
    // `contentBytes` bytes: for content that ended sooner than expected.
    void forgetPast(std::uint64_t contentBytes);

private:
    bool confirmAt(std::string_view window, std::size_t position);
    std::size_t scanVectorBlocks(std::string_view window);

    ScanKernel kernel_;
    std::array<bool, kScanKeywords.size()> found_{};
    std::array<std::uint64_t, kScanKeywords.size()> positions_{};
    std::uint64_t windowOffset_ = 0;
};

}  // namespace realsuffix
