// The lines the command line prints, byte for byte.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "cli/output.h"
#include "tests/detect/reference_detector.h"
#include "texts/gbk_texts.h"

namespace realsuffix::cli {
namespace {

// Builds the outcome of a file that opened and was read to the end: OpenFailure::none, and a false
// final flag, which the "read error" case below sets to true instead.
FileDetection decided(std::string_view result, int rule, std::string_view signature, std::uint64_t position) {
    return {OpenFailure::none, {result, rule, signature, position, false}};
}

TEST(ResultLine, Forms) {
    const FileDetection zip = decided(".zip", 18, "PK", 1);
    // 5000000001 is above 2^32 (4294967296), so the "why" line must print the position in full and
    // not cut it to 32 bits.
    const FileDetection word = decided(".doc", 19, "Word", 5000000001);
    // Rule 0 with an empty signature is how an outcome with no matching rule is built; with a why
    // it prints "(no rule matched)".
    const FileDetection none = decided(texts::kUnknown, 0, "", 0);
    const FileDetection missing{OpenFailure::noSuchFile, {texts::kUnknown, 0, {}, 0, false}};
    const FileDetection broken{OpenFailure::none, {texts::kUnknown, 0, {}, 0, true}};
    // The expected lines hold the unknown result in its display form, because appendResultLine
    // writes displayText of the result and not the stored constant.
    const std::string unknown(displayText(texts::kUnknown));
    const struct {
        const char* name;
        FileDetection outcome;
        LineStyle style;
        std::string expected;
    } cases[] = {
        {"plain", zip, {}, "d/a: .zip\n"},
        {"brief", zip, {true, false}, ".zip\n"},
        {"why", zip, {false, true}, "d/a: .zip (rule 18: \"PK\" at byte 1)\n"},
        {"why beyond 4 GiB", word, {false, true}, "d/a: .doc (rule 19: \"Word\" at byte 5000000001)\n"},
        {"brief why", zip, {true, true}, ".zip (rule 18: \"PK\" at byte 1)\n"},
        {"no rule", none, {false, true}, "d/a: " + unknown + " (no rule matched)\n"},
        {"not opened", missing, {false, true}, "d/a: " + unknown + " (not read: no such file)\n"},
        {"read error", broken, {false, true}, "d/a: " + unknown + " (not read: read error)\n"},
        {"not opened, no why", missing, {}, "d/a: " + unknown + "\n"},
    };
    // Each case writes into a fresh empty string, so the expected text is the whole line, newline
    // included; on a mismatch the case name is printed.
    for (const auto& c : cases) {
        std::string line;
        appendResultLine(line, "d/a", c.outcome, c.style);
        EXPECT_EQ(line, c.expected) << c.name;
    }
}

TEST(ResultLine, TextsAreWrittenInUtf8) {
    // displayText must give exactly these bytes, while a plain ASCII suffix such as .AVI passes
    // through unchanged.
    EXPECT_EQ(displayText(texts::kUnknown), "\xE6\x97\xA0\xE6\xB3\x95\xE5\x88\xA4\xE6\x96\xAD!");
    EXPECT_EQ(displayText(texts::kDllOrExe), ".dll\xE6\x88\x96.exe");
    EXPECT_EQ(displayText(".AVI"), ".AVI");
}

TEST(ReasonText, EveryFailureHasItsOwnWords) {
    const OpenFailure failures[] = {OpenFailure::noSuchFile, OpenFailure::permissionDenied,
                                    OpenFailure::isFolder,   OpenFailure::notRegularFile,
                                    OpenFailure::inUse,      OpenFailure::otherError};
    // The set starts with the read-error wording, so an open failure may not reuse it either;
    // insert returns false in .second on any duplicate wording.
    std::set<std::string_view> seen{kReadErrorReason};
    for (OpenFailure failure : failures) {
        EXPECT_FALSE(reasonText(failure).empty());
        EXPECT_TRUE(seen.insert(reasonText(failure)).second) << reasonText(failure);
    }
    // One wording is pinned exactly, on top of the checks for being non-empty and distinct.
    EXPECT_EQ(reasonText(OpenFailure::inUse), "in use by another program");
}

// The listing, read back, is the chain as the literal reference writes it.
TEST(RulesListing, IsTheChain) {
    std::istringstream listing(rulesListing());
    std::string line;
    std::size_t number = 0;
    for (const reference::Rule& rule : reference::rules()) {
        ++number;
        ASSERT_TRUE(std::getline(listing, line)) << "rule " << number;
        // Rules are numbered from 1. A rule with the single signature "PK", first byte 1, last -1
        // and result .zip would read: rule 1: "PK" at bytes 1 to end: .zip.
        std::string expected = "rule " + std::to_string(number) + ": \"" + rule.signatures[0] + "\"";
        // A second signature is joined with " or "; the expected line uses only the first two.
        if (rule.signatures.size() > 1) expected += " or \"" + rule.signatures[1] + "\"";
        expected += " at bytes " + std::to_string(rule.first) + " to " +
                    (rule.last < 0 ? std::string("end") : std::to_string(rule.last)) + ": " +
                    std::string(displayText(rule.result));
        EXPECT_EQ(line, expected);
    }
    // Once every reference rule has matched a line, the listing must hold nothing more.
    EXPECT_FALSE(std::getline(listing, line)) << "one line too many: " << line;
}

}  // namespace
}  // namespace realsuffix::cli
