// Finds the whole-content signatures ("Word", "Excel") in one pass over
// content that arrives in chunks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "detect/signature_chain.h"

namespace realsuffix {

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

private:
    bool confirmAt(std::string_view window, std::size_t position);
    std::size_t scanVectorBlocks(std::string_view window);

    std::array<bool, kScanKeywords.size()> found_{};
    std::array<std::uint64_t, kScanKeywords.size()> positions_{};
    std::uint64_t windowOffset_ = 0;
};

}  // namespace realsuffix
