// Arbitrary content, delivered in arbitrary reads, through the engine and the
// literal reference: any difference in the result, the rule, the signature or
// its position, a crash or a sanitizer report is a finding.
//
// Input: one byte n, then n + 1 piece sizes (one byte each, 0 meaning "as much
// as fits"), then the content. The reads cycle through the piece sizes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "detect/suffix_detector.h"
#include "tests/detect/reference_detector.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using realsuffix::ByteSource;

class ChoppedSource final : public ByteSource {
public:
    ChoppedSource(std::string_view content, std::vector<std::size_t> pieces)
        : rest_(content), pieces_(std::move(pieces)) {}
    std::optional<std::size_t> read(char* dest, std::size_t capacity) override {
        const std::size_t piece = pieces_[next_++ % pieces_.size()];
        std::size_t count = piece == 0 ? capacity : std::min(piece, capacity);
        count = std::min(count, rest_.size());
        std::memcpy(dest, rest_.data(), count);
        rest_.remove_prefix(count);
        return count;
    }

private:
    std::string_view rest_;
    std::vector<std::size_t> pieces_;
    std::size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    realsuffix::fuzzing::FuzzInput input(data, size);
    std::vector<std::size_t> pieces(input.takeByte() % 8 + 1);
    for (std::size_t& piece : pieces) piece = input.takeByte();
    const std::string content(input.rest());

    const realsuffix::reference::Outcome literal = realsuffix::reference::decide(content);
    std::vector<char> workBuffer(realsuffix::kMinWorkBufferBytes);
    // Every scan kernel the processor has gives the same answer, decided by
    // the same rule with the same signature at the same place.
    for (realsuffix::ScanKernel kernel : realsuffix::availableScanKernels()) {
        ChoppedSource source(content, pieces);
        const realsuffix::Detection engine = realsuffix::detectFromSource(source, workBuffer, kernel);
        if (engine.result != literal.result || engine.rule != literal.rule || engine.signature != literal.signature ||
            engine.position != static_cast<std::uint64_t>(literal.position) || engine.readError) {
            std::abort();
        }
    }
    return 0;
}
