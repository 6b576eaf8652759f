// The engine against the literal reference, over many generated contents:
// signatures planted at and around every boundary of every rule, zero bytes
// inside runs, contents cut short, and the scan's keywords straddling the
// engine's read boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "detect/suffix_detector.h"
#include "tests/detect/reference_detector.h"
#include "tests/detect/same_decision.h"

namespace realsuffix {
namespace {

// Delivers content in reads of the given sizes, in turn: the engine must not
// care how the bytes arrive.
class PiecewiseSource final : public ByteSource {
public:
    PiecewiseSource(const std::string& content, std::vector<std::size_t> pieces)
        : rest_(content), pieces_(std::move(pieces)) {}
    std::optional<std::size_t> read(char* dest, std::size_t capacity) override {
        const std::size_t piece = pieces_[next_++ % pieces_.size()];
        const std::size_t count = std::min({capacity, piece, rest_.size()});
        rest_.copy(dest, count);
        rest_.remove_prefix(count);
        delivered_ += count;
        return count;
    }
    std::size_t delivered() const { return delivered_; }

private:
    std::string_view rest_;
    std::vector<std::size_t> pieces_;
    std::size_t delivered_ = 0;
    std::size_t next_ = 0;
};

Detection detectPiecewise(const std::string& content, std::vector<std::size_t> pieces, ScanKernel kernel) {
    PiecewiseSource source(content, std::move(pieces));
    std::vector<char> buffer(kMinWorkBufferBytes);
    return detectFromSource(source, buffer, kernel);
}

const char* kernelName(ScanKernel kernel) {
    switch (kernel) {
    case ScanKernel::scalar: return "scalar";
    case ScanKernel::sse2: return "sse2";
    case ScanKernel::avx2: return "avx2";
    }
    return "?";
}

// Filler drawn from the signatures' own letters, so near misses abound.
class ContentMaker {
public:
    explicit ContentMaker(unsigned seed) : random_(seed) {}

    std::string filler(std::size_t length) {
        static constexpr char kAlphabet[] = "WordExcelPKMZAVImp4M4V.RMF0&3gFLID3WJFNGB\x00 ";
        std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
        std::string bytes(length, '\0');
        for (char& byte : bytes) byte = kAlphabet[pick(random_)];
        return bytes;
    }

    std::size_t below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

private:
    std::mt19937 random_;
};

// Every scan kernel this processor can run, not only the one the program
// would choose: a machine with AVX2 tests the SSE2 and scalar scans too.
void expectAgreement(const std::string& content, const std::string& what) {
    const reference::Outcome expected = reference::decide(content);
    for (ScanKernel kernel : availableScanKernels()) {
        ASSERT_TRUE(sameDecision(detectFromBytes(content, kernel), expected)) << what << ", " << kernelName(kernel);
        ASSERT_TRUE(sameDecision(detectPiecewise(content, {1, 3, 2, 7}, kernel), expected))
            << what << " in small pieces, " << kernelName(kernel);
    }
}

TEST(Differential, ScalarAndTheVectorKernelsAreOffered) {
    const std::span<const ScanKernel> kernels = availableScanKernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_EQ(kernels.front(), ScanKernel::scalar);
    EXPECT_EQ(kernels.back(), fastestScanKernel());
#if defined(__i386__) || defined(__x86_64__)
    // Every x86 this program runs on has SSE2.
    EXPECT_GE(kernels.size(), 2U);
#endif
}

// Keywords at every place of a run long enough for several vector blocks and
// the scalar tail, with a near miss in front: each kernel must report the
// first whole occurrence.
TEST(Differential, KeywordsAtEveryPlaceOfAFewVectorBlocks) {
    for (const std::string keyword : {"Word", "Excel"}) {
        for (std::size_t at = 0; at + keyword.size() <= 100; ++at) {
            std::string content = "%PDF" + std::string(96, 'x');
            content.replace(at, keyword.size(), keyword);
            if (at >= 3) content.replace(at - 3, 2, keyword.substr(0, 2));
            expectAgreement(content, keyword + " at offset " + std::to_string(at));
        }
    }
}

TEST(Differential, SignaturesAroundEveryBoundaryOfEveryRule) {
    ContentMaker maker(1);
    for (const reference::Rule& rule : reference::rules()) {
        for (const std::string& signature : rule.signatures) {
            const std::int64_t last = rule.last < 0 ? 80 : rule.last;
            for (std::int64_t position = std::max<std::int64_t>(1, rule.first - 2); position <= last + 2; ++position) {
                for (int round = 0; round < 6; ++round) {
                    std::string content = maker.filler(static_cast<std::size_t>(position - 1)) + signature;
                    // Sometimes more after it, sometimes cut short, sometimes a zero inside.
                    switch (round % 3) {
                    case 0: content += maker.filler(maker.below(60)); break;
                    case 1: content.resize(content.size() - 1 - maker.below(signature.size())); break;
                    case 2:
                        content[static_cast<std::size_t>(position - 1) + maker.below(signature.size())] = '\0';
                        break;
                    }
                    expectAgreement(content, signature + " at " + std::to_string(position));
                }
            }
        }
    }
}

TEST(Differential, RandomContents) {
    ContentMaker maker(2);
    for (int round = 0; round < 20000; ++round) {
        expectAgreement(maker.filler(maker.below(120)), "round " + std::to_string(round));
    }
}

// The keywords must be found across both kinds of boundary, at the right
// position: the end of the first block (read onto the engine's stack) and
// the end of a read into the scan buffer, behind the carried bytes.
TEST(Differential, KeywordsStraddlingReadBoundaries) {
    const std::string quiet(3 * kMinWorkBufferBytes, 'x');
    const std::size_t secondBoundary = kFirstBlockBytes + (kMinWorkBufferBytes - kCarryRoomBytes);
    for (const std::string keyword : {"Word", "Excel"}) {
        for (std::size_t at = kFirstBlockBytes - 50; at < kFirstBlockBytes + 50; ++at) {
            std::string content = quiet;
            content.replace(at, keyword.size(), keyword);
            expectAgreement(content, keyword + " at offset " + std::to_string(at));
            content = quiet;
            const std::size_t near = secondBoundary + at - kFirstBlockBytes;
            content.replace(near, keyword.size(), keyword);
            expectAgreement(content, keyword + " at offset " + std::to_string(near));
        }
    }
}

TEST(Differential, WordAfterExcelAcrossReads) {
    // Excel is remembered while the scan looks on for Word, which wins.
    std::string content(20000, 'x');
    content.replace(10, 5, "Excel");
    expectAgreement(content, "excel alone");
    content.replace(19996, 4, "Word");
    expectAgreement(content, "excel then word at the end");
}

TEST(Differential, FullSizeBufferAcrossItsBoundary) {
    // With the program's own buffer the reads after the first are 1 MiB long.
    const std::size_t boundary = kFirstBlockBytes + (kWorkBufferBytes - kCarryRoomBytes);
    std::string content(boundary + 100, 'y');
    for (std::size_t at = boundary - 6; at <= boundary + 1; ++at) {
        std::string planted = content;
        planted.replace(at, 5, "Excel");
        PiecewiseSource source(planted, {SIZE_MAX});
        std::vector<char> buffer(kWorkBufferBytes);
        const Detection detection = detectFromSource(source, buffer);
        EXPECT_EQ(detection.result, ".xls") << at;
        EXPECT_EQ(detection.position, at + 1);
    }
}

class FailingSource final : public ByteSource {
public:
    explicit FailingSource(std::string head) : head_(std::move(head)) {}
    std::optional<std::size_t> read(char* dest, std::size_t capacity) override {
        if (head_.empty()) return std::nullopt;
        const std::size_t count = std::min(capacity, head_.size());
        head_.copy(dest, count);
        head_.erase(0, count);
        return count;
    }

private:
    std::string head_;
};

TEST(DetectFromSource, ReadErrorCountsAsUnreadable) {
    std::vector<char> buffer(kMinWorkBufferBytes);
    const struct {
        const char* name;
        std::string delivered;  // before the error
    } cases[] = {
        {"at once", ""},
        {"inside the first block", "%PDF-1.4 ..."},
        // The scan needs the rest of the file; an error there leaves it unread.
        {"in the scan", "%PDF-1.4 " + std::string(3 * kFirstBlockBytes, 'x')},
        {"after an excel", "Excel " + std::string(3 * kFirstBlockBytes, 'x')},
    };
    for (const auto& c : cases) {
        FailingSource source(c.delivered);
        const Detection detection = detectFromSource(source, buffer);
        EXPECT_EQ(detection.result, reference::kUnknown) << c.name;
        EXPECT_TRUE(detection.readError) << c.name;
        EXPECT_EQ(detection.rule, 0) << c.name;
    }
}

// Counts how often the engine asks for its scan buffer.
class CountingScanBuffer final : public ScanBuffer {
public:
    std::span<char> get() override {
        ++requests;
        return buffer_;
    }
    int requests = 0;

private:
    std::vector<char> buffer_ = std::vector<char>(kMinWorkBufferBytes);
};

TEST(DetectFromSource, ScanBufferOnlyWhenTheFirstBlockDecidesNothing) {
    const struct {
        const char* name;
        std::string content;
        int requests;
    } cases[] = {
        {"decided by the head", "PK\x03\x04" + std::string(1 << 20, 'x'), 0},
        {"keyword in the first block", "Word" + std::string(1 << 20, 'x'), 0},
        {"ends inside the first block", std::string(kFirstBlockBytes - 1, 'x'), 0},
        {"empty", "", 0},
        {"fills the first block", std::string(kFirstBlockBytes, 'x'), 1},
        {"longer", std::string(kFirstBlockBytes + 1, 'x'), 1},
    };
    for (const auto& c : cases) {
        PiecewiseSource source(c.content, {SIZE_MAX});
        CountingScanBuffer buffer;
        EXPECT_EQ(std::string(detectFromSource(source, buffer).result), reference::detect(c.content)) << c.name;
        EXPECT_EQ(buffer.requests, c.requests) << c.name;
        if (c.requests == 0) {
            EXPECT_LE(source.delivered(), kFirstBlockBytes) << c.name;
        }
    }
}

TEST(DetectFromSource, TooSmallScanBufferGivesUnknown) {
    std::vector<char> buffer(kMinWorkBufferBytes - 1);
    const std::string content = std::string(kFirstBlockBytes, 'x') + "Word";
    PiecewiseSource source(content, {SIZE_MAX});
    EXPECT_EQ(detectFromSource(source, buffer).result, reference::kUnknown);
}

}  // namespace
}  // namespace realsuffix
