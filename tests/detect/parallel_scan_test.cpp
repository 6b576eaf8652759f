// The split scan against the literal reference: keywords planted on the
// parts' seams, helpers that find nothing cached, contents that end early,
// read errors, and a source that holds more than the size at open.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "detect/parallel_scan.h"
#include "tests/detect/reference_detector.h"
#include "tests/detect/same_decision.h"

namespace realsuffix {
namespace {

// Small parts, so that contents of a few dozen KiB split four ways and the
// reference stays quick.
constexpr PartLayout kSmallParts{8192, 1024};
constexpr std::uint64_t kNever = UINT64_MAX;

// A content in memory that answers positioned reads from any thread, and can
// be told to misbehave.
class FakeFile final : public PositionedSource {
public:
    explicit FakeFile(std::string content) : content_(std::move(content)) {}

    std::uint64_t size() const { return content_.size(); }

    ReadAtResult readAt(std::uint64_t offset, char* dest, std::size_t capacity, bool onlyIfCached) override {
        ++reads_;
        if (onlyIfCached) ++cachedAsks_;
        std::uint64_t end = offset + capacity;
        furthest_ = std::max(furthest_.load(), end);
        if (onlyIfCached && offset >= cachedBelow) return {ReadAtStatus::notCached, 0};
        if (!onlyIfCached && offset >= cachedBelow) std::this_thread::sleep_for(readDelay);
        if (offset <= failAt && failAt < end) return {ReadAtStatus::failed, 0};
        const std::uint64_t shrunk = onlyIfCached && !helpersSeeTheShrink ? kNever : shrunkTo;
        end = std::min({end, shrunk, static_cast<std::uint64_t>(content_.size())});
        // Short reads now and then, as a pipe or a network file gives them.
        if (shortReads) end = std::min(end, offset + 1000);
        if (offset >= end) return {ReadAtStatus::ok, 0};
        std::memcpy(dest, content_.data() + offset, end - offset);
        return {ReadAtStatus::ok, static_cast<std::size_t>(end - offset)};
    }

    std::uint64_t furthestAsked() const { return furthest_; }
    int reads() const { return reads_; }
    int cachedAsks() const { return cachedAsks_; }
    int readAheads() const { return readAheads_; }
    // The stretches asked for ahead, [begin, end), in turn.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>>& asked() const { return asked_; }

    void willRead(std::uint64_t offset, std::uint64_t length) override {
        ++readAheads_;
        asked_.emplace_back(offset, offset + length);
    }

    std::uint64_t cachedBelow = kNever;  // reads that only want cached bytes find none from here
    std::uint64_t failAt = kNever;       // a read that covers this byte fails
    std::uint64_t shrunkTo = kNever;     // the content ends here
    // False: the helper threads read their parts before the file shrank.
    bool helpersSeeTheShrink = true;
    bool shortReads = false;
    std::chrono::microseconds readDelay{0};  // each read from the disk takes this long

private:
    std::string content_;
    std::atomic<std::uint64_t> furthest_{0};
    std::atomic<int> reads_{0};
    std::atomic<int> cachedAsks_{0};
    std::atomic<int> readAheads_{0};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> asked_;  // only the thread that reads from the disk asks
};

class Buffers {
public:
    explicit Buffers(std::size_t count, std::size_t bytes = kMinWorkBufferBytes)
        : storage_(count, std::vector<char>(bytes)) {
        for (std::vector<char>& buffer : storage_) fixed_.emplace_back(buffer);
        for (FixedScanBuffer& buffer : fixed_) pointers_.push_back(&buffer);
    }
    std::span<ScanBuffer* const> all() const { return pointers_; }

private:
    std::vector<std::vector<char>> storage_;
    std::vector<FixedScanBuffer> fixed_;
    std::vector<ScanBuffer*> pointers_;
};

Detection detectSplitWith(FakeFile& file, std::size_t threads, std::uint64_t size) {
    Buffers buffers(threads);
    return detectSplit(file, size, buffers.all(), kSmallParts);
}

// 40 KiB of quiet bytes behind a head that decides nothing: four parts.
std::string quietContent() { return "%PDF-1.4\n" + std::string(40 * 1024 - 9, 'x'); }

// The seams of the four parts of quietContent(), as splitIntoParts cuts them.
std::vector<std::size_t> seams() {
    const std::uint64_t size = quietContent().size();
    std::vector<std::size_t> seams;
    for (unsigned part = 1; part < 4; ++part)
        seams.push_back(size / 4 * part / kSmallParts.alignment * kSmallParts.alignment);
    return seams;
}

TEST(DetectSplit, ContentsThisLongAreSplit) {
    EXPECT_EQ(partCount(quietContent().size(), 4, kSmallParts), 4U);
    EXPECT_EQ(partCount(quietContent().size(), 1, kSmallParts), 1U);
    EXPECT_EQ(partCount(8191, 4, kSmallParts), 1U);
    EXPECT_EQ(partCount(std::uint64_t{1} << 30, 2), 2U);
    EXPECT_EQ(partCount(std::uint64_t{15} << 20, 2), 1U);
}

TEST(DetectSplit, KeywordsAroundEverySeam) {
    // The first block's end is a seam too: the first part begins there.
    std::vector<std::size_t> places = seams();
    places.push_back(kFirstBlockBytes);
    for (const std::string keyword : {"Word", "Excel"}) {
        for (std::size_t seam : places) {
            for (std::size_t at = seam - keyword.size() - 1; at <= seam + 1; ++at) {
                std::string content = quietContent();
                content.replace(at, keyword.size(), keyword);
                for (std::size_t threads : {1, 2, 4}) {
                    FakeFile file(content);
                    EXPECT_TRUE(sameDecision(detectSplitWith(file, threads, file.size()), reference::decide(content)))
                        << keyword << " at " << at << " on " << threads << " threads";
                }
            }
        }
    }
}

// Which keyword wins and where, when the parts find them in another order
// than the content holds them.
TEST(DetectSplit, FirstOccurrenceAcrossParts) {
    const std::vector<std::size_t> cut = seams();
    const struct {
        const char* name;
        std::vector<std::pair<std::size_t, std::string>> planted;
    } cases[] = {
        {"excel early, word late", {{100, "Excel"}, {cut[2] + 10, "Word"}}},
        {"word in two parts", {{cut[0] + 5, "Word"}, {cut[2] + 5, "Word"}}},
        {"excel in the last part only", {{cut[2] + 300, "Excel"}}},
        {"excel in three parts", {{cut[2] + 1, "Excel"}, {cut[1] - 2, "Excel"}, {cut[0] + 9, "Excel"}}},
        {"word in the first block, excel later", {{50, "Word"}, {cut[0], "Excel"}}},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        std::string content = quietContent();
        for (const auto& [at, keyword] : c.planted) content.replace(at, keyword.size(), keyword);
        FakeFile file(content);
        EXPECT_TRUE(sameDecision(detectSplitWith(file, 4, file.size()), reference::decide(content))) << c.name;
    }
}

TEST(DetectSplit, HelpersThatFindNothingCachedLeaveTheirPartsToTheCaller) {
    std::string content = quietContent();
    content.replace(seams()[1] - 2, 5, "Excel");
    content.replace(seams()[2] + 700, 4, "Word");
    for (std::uint64_t cachedBelow : {std::uint64_t{0}, std::uint64_t{seams()[1] + 1500}, std::uint64_t{seams()[2]}}) {
        for (bool shortReads : {false, true}) {
            FakeFile file(content);
            file.cachedBelow = cachedBelow;
            file.shortReads = shortReads;
            EXPECT_TRUE(sameDecision(detectSplitWith(file, 4, file.size()), reference::decide(content)))
                << "cached below " << cachedBelow << (shortReads ? ", short reads" : "");
        }
    }
}

TEST(DetectSplit, AFileNotInMemoryIsReadInOrderByOneThread) {
    // Helpers would start the system's read-ahead at every part: on a disk
    // that seeks. Only the first block is asked for from memory.
    std::string content = quietContent();
    content.replace(seams()[2] + 700, 4, "Word");
    FakeFile file(content);
    file.cachedBelow = 0;
    EXPECT_TRUE(sameDecision(detectSplitWith(file, 4, file.size()), reference::decide(content)));
    EXPECT_EQ(file.cachedAsks(), 1);
    FakeFile inMemory(content);
    EXPECT_TRUE(sameDecision(detectSplitWith(inMemory, 4, inMemory.size()), reference::decide(content)));
    EXPECT_EQ(inMemory.readAheads(), 0);
}

// Each request makes the system look at every page of its stretch: the
// stretches are asked for once each, a few MiB at a time, whether the
// reading thread asks or a second thread does; and the second thread stops
// asking, a few MiB past them, when the reads stop.
TEST(DetectSplit, AFileNotInMemoryHasEachStretchAskedForOnceAhead) {
    const std::uint64_t size = std::uint64_t{40} << 20;
    const std::string quiet = "%PDF-1.4\n" + std::string(size - 9, 'x');
    for (unsigned threads : {1U, 2U}) {
        FakeFile file(quiet);
        file.cachedBelow = 0;
        // Reads that take a while, as from a disk: the second thread keeps ahead.
        file.readDelay = std::chrono::microseconds(300);
        Buffers buffers(threads, std::size_t{256} << 10);
        EXPECT_TRUE(
            sameDecision(detectSplit(file, size, buffers.all(), kSmallParts), reference::decide("%PDF-1.4\nxxxx")));
        const auto& asked = file.asked();
        for (std::size_t index = 1; index < asked.size(); ++index)
            EXPECT_GE(asked[index].first, asked[index - 1].second) << threads;
        // A request after each read would be 160 of them.
        EXPECT_LE(asked.size(), size / (std::uint64_t{1} << 20)) << threads;
        // Timing can't hold back the reading thread's own requests: they
        // follow one another from the first read to the end.
        if (threads == 1) {
            ASSERT_FALSE(asked.empty());
            EXPECT_LE(asked.front().first, kFirstBlockBytes + (std::size_t{256} << 10));
            for (std::size_t index = 1; index < asked.size(); ++index)
                EXPECT_EQ(asked[index].first, asked[index - 1].second);
            EXPECT_GE(asked.back().second, size);
        }
    }

    std::string early = quiet;
    early.replace(std::size_t{1} << 20, 4, "Word");
    FakeFile file(early);
    file.cachedBelow = 0;
    file.readDelay = std::chrono::microseconds(300);
    Buffers buffers(2, std::size_t{256} << 10);
    EXPECT_TRUE(sameDecision(detectSplit(file, size, buffers.all(), kSmallParts), reference::decide(early)));
    for (const auto& [begin, end] : file.asked()) EXPECT_LE(end, std::uint64_t{24} << 20);
}

TEST(DetectSplit, ContentThatEndsEarlyEndsWhereItsBytesDo) {
    std::string content = quietContent();
    content.replace(seams()[0] + 3, 5, "Excel");
    content.replace(seams()[2] + 3, 4, "Word");
    for (std::size_t end : {std::size_t{10}, kFirstBlockBytes + 2, seams()[0] + 7, seams()[0] + 8, seams()[1],
                            seams()[2] + 6, seams()[2] + 7}) {
        FakeFile file(content);
        file.shrunkTo = end;
        const std::string came = content.substr(0, end);
        EXPECT_TRUE(sameDecision(detectSplitWith(file, 4, file.size()), reference::decide(came))) << "ends at " << end;
    }
    // The helpers read their parts before the file shrank, the calling
    // thread met the end in its own part: what the helpers found past that
    // end never counts.
    for (std::size_t end : {kFirstBlockBytes + 2, seams()[0] - 100}) {
        FakeFile file(content);
        file.shrunkTo = end;
        file.helpersSeeTheShrink = false;
        const std::string came = content.substr(0, end);
        EXPECT_TRUE(sameDecision(detectSplitWith(file, 4, file.size()), reference::decide(came)))
            << "ends at " << end << " after the helpers read";
    }
}

TEST(DetectSplit, ReadErrors) {
    std::string content = quietContent();
    const struct {
        const char* name;
        std::uint64_t failAt;
        std::size_t wordAt;  // 0: none
        bool readError;
    } cases[] = {
        {"in the first block", 100, 0, true},
        {"in the first part", seams()[0] - 3000, 0, true},
        {"in the last part", seams()[2] + 2000, 0, true},
        {"in the last part, after a word in an earlier one", seams()[2] + 2000, seams()[1] + 10, false},
        {"before a word", seams()[0] + 10, seams()[1] + 10, true},
    };
    for (const auto& c : cases) {
        std::string planted = content;
        if (c.wordAt != 0) planted.replace(c.wordAt, 4, "Word");
        FakeFile file(planted);
        file.failAt = c.failAt;
        const Detection detection = detectSplitWith(file, 4, file.size());
        EXPECT_EQ(detection.readError, c.readError) << c.name;
        EXPECT_EQ(std::string(detection.result), c.readError ? reference::kUnknown : ".doc") << c.name;
    }
}

TEST(DetectSplit, NeverReadsPastTheSizeAtOpen) {
    // A writer appended a keyword after the file was opened.
    std::string content = quietContent() + "Word";
    for (std::size_t threads : {1, 4}) {
        FakeFile file(content);
        const std::uint64_t sizeAtOpen = content.size() - 4;
        const Detection detection = detectSplitWith(file, threads, sizeAtOpen);
        EXPECT_TRUE(sameDecision(detection, reference::decide(content.substr(0, sizeAtOpen)))) << threads;
        EXPECT_LE(file.furthestAsked(), sizeAtOpen) << threads;
    }
}

TEST(DetectSplit, HeadDecisionReadsOnlyTheFirstBlock) {
    FakeFile file("PK\x03\x04" + quietContent());
    const Detection detection = detectSplitWith(file, 4, file.size());
    EXPECT_EQ(detection.rule, 18);
    EXPECT_EQ(file.furthestAsked(), kFirstBlockBytes);
    EXPECT_EQ(file.reads(), 1);
}

TEST(DetectSplit, RandomContentsAgreeWithTheReference) {
    // Filler of the keywords' own letters, so that near misses abound.
    static constexpr char kAlphabet[] = "WordExcelWoExx";
    std::uint32_t state = 7;
    for (int round = 0; round < 12; ++round) {
        std::string content(20000 + static_cast<std::size_t>(round) * 1500, ' ');
        for (char& byte : content) {
            state = state * 1664525 + 1013904223;
            byte = kAlphabet[(state >> 16) % (sizeof kAlphabet - 1)];
        }
        // Break every whole keyword but a few, so that the first one is far in.
        for (std::size_t at = 0; at + 4 <= content.size(); ++at) {
            if (content.compare(at, 4, "Word") == 0 || content.compare(at, 4, "Exce") == 0) content[at + 1] = 'x';
        }
        content.replace(content.size() - 4000 - static_cast<std::size_t>(round) * 997, 5, "Excel");
        FakeFile file(content);
        EXPECT_TRUE(sameDecision(detectSplitWith(file, 3, file.size()), reference::decide(content))) << round;
    }
}

}  // namespace
}  // namespace realsuffix
