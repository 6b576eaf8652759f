// Every vector scan against the byte-at-a-time one. The vector scans skip
// ahead in blocks, test only every other place at first and begin each
// window's tail where the blocks stopped: a keyword at any place relative to
// a block, the window's ends or a near miss must come out the same.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "detect/keyword_scanner.h"

namespace realsuffix {
namespace {

struct Found {
    bool found[kScanKeywords.size()];
    std::uint64_t position[kScanKeywords.size()];
    bool operator==(const Found&) const = default;
};

// Scans `content` in windows that end at each of `cuts`, each window led by
// the bytes carried from the one before, as the readers do.
Found scanInWindows(ScanKernel kernel, const std::string& content, const std::vector<std::size_t>& cuts) {
    KeywordScanner scanner(kernel);
    std::size_t begin = 0;
    std::size_t carry = 0;
    for (std::size_t end : cuts) {
        const std::size_t from = begin - carry;
        scanner.scan(std::string_view(content).substr(from, end - from), from);
        carry = std::min(KeywordScanner::kCarryBytes, end - from);
        begin = end;
    }
    Found found{};
    for (std::size_t k = 0; k < kScanKeywords.size(); ++k) {
        found.found[k] = scanner.found(k);
        found.position[k] = scanner.found(k) ? scanner.position(k) : 0;
    }
    return found;
}

void expectEveryKernelAsScalar(const std::string& content, const std::vector<std::size_t>& cuts,
                               const std::string& what) {
    const Found expected = scanInWindows(ScanKernel::scalar, content, cuts);
    for (ScanKernel kernel : availableScanKernels()) {
        ASSERT_TRUE(scanInWindows(kernel, content, cuts) == expected)
            << what << ", kernel " << static_cast<int>(kernel) << ", " << content.size() << " bytes";
    }
}

// Fillers that pass the quick test without holding a keyword, and one that
// never passes it.
const std::vector<std::string> kFillers = {"x", "or", "xc", "Wo", "Ex", "oW", "cEx", "Wor"};

TEST(KeywordScanner, EveryPlaceInWindowsOfEveryLength) {
    for (std::string_view keyword : kScanKeywords) {
        for (const std::string& filler : kFillers) {
            for (std::size_t length = keyword.size(); length <= 200; ++length) {
                for (std::size_t at = 0; at + keyword.size() <= length; ++at) {
                    std::string content;
                    while (content.size() < length) content += filler;
                    content.resize(length);
                    content.replace(at, keyword.size(), keyword);
                    expectEveryKernelAsScalar(content, {length},
                                              std::string(keyword) + " at " + std::to_string(at) + " in " + filler);
                }
            }
        }
    }
}

TEST(KeywordScanner, KeywordsAcrossWindowSeams) {
    const std::string quiet(400, 'o');
    for (std::string_view keyword : kScanKeywords) {
        for (std::size_t cut : {1, 63, 64, 65, 127, 128, 129, 200}) {
            for (std::size_t at = cut - std::min<std::size_t>(cut, 6); at <= cut + 1; ++at) {
                std::string content = quiet;
                content.replace(at, keyword.size(), keyword);
                expectEveryKernelAsScalar(
                    content, {cut, content.size()},
                    std::string(keyword) + " at " + std::to_string(at) + ", cut at " + std::to_string(cut));
            }
        }
    }
}

// Text made of the keywords' own letters and pairs: many places pass the
// quick test, some hold a keyword, some hold both.
TEST(KeywordScanner, RandomContentOfTheKeywordsLetters) {
    std::mt19937 random(7);
    const std::vector<std::string> pieces = {"W",  "o",  "r",  "d",  "E",    "x",     "c",   "e",   "l",
                                             "Wo", "or", "Ex", "xc", "Word", "Excel", "Wor", "Exce"};
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string content;
        const std::size_t length = random() % 700;
        while (content.size() < length) {
            // Mostly plain letters: a keyword early on would end the scan.
            content += random() % 8 == 0 ? pieces[pick(random)] : std::string(1, "abcorxWE"[random() % 8]);
        }
        const std::size_t cut = content.empty() ? 0 : random() % content.size();
        expectEveryKernelAsScalar(content, {cut, content.size()}, "round " + std::to_string(round));
    }
}

}  // namespace
}  // namespace realsuffix
