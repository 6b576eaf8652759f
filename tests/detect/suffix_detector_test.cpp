// The decisive cases of the chain, as tiny byte strings.
#include <gtest/gtest.h>

#include <string>

#include "detect/signature_chain.h"
#include "detect/suffix_detector.h"
#include "tests/detect/reference_detector.h"
#include "tests/detect/same_decision.h"
#include "texts/gbk_texts.h"

namespace realsuffix {
namespace {

using namespace std::string_literals;

// `at` bytes of filler ('.' matches nothing) and then `bytes`: the bytes
// begin at 1-based position at + 1.
std::string placed(std::size_t at, const std::string& bytes) { return std::string(at, '.') + bytes; }

struct Case {
    const char* name;
    std::string content;
    std::string_view expected;
};

// These are defined before kCases in the same file, so the views the table takes into them point
// at strings that are already built and live for the whole program.
const std::string kDoc = ".doc", kXls = ".xls";

// Rows in pairs such as mp4_at_50 and mp4_at_51 mark where a signature stops being looked for:
// placed(49, "mp4") puts mp4 at position 50, which matches, while placed(50, "mp4") puts it at 51,
// which does not. In the same way AVI and WAV count up to 20, 3gp4 up to 24, JFIF only at 7 and
// PNG only at 2. Content written with the s suffix keeps its zero bytes, where a plain literal
// would end at the first one. Rows such as mz_then_avi and pdf_mentioning_word show an earlier
// rule of the chain deciding before a later one.
const Case kCases[] = {
    {"empty_content", "", texts::kUnknown},
    {"exactly_rmf", ".RMF", ".rmvb"},
    {"rmf_cut_short", ".RM", texts::kUnknown},
    {"mp4_at_50", placed(49, "mp4"), ".mp4"},
    {"mp4_at_51", placed(50, "mp4"), texts::kUnknown},
    {"m4v_at_50", placed(49, "M4V"), ".mp4"},
    {"mp4_cut_by_end_at_50", placed(49, "mp"), texts::kUnknown},
    {"avi_at_20", placed(19, "AVI"), ".AVI"},
    {"avi_at_21", placed(20, "AVI"), texts::kUnknown},
    {"wav_at_20", placed(19, "WAV"), ".wav"},
    {"wav_at_21", placed(20, "WAV"), texts::kUnknown},
    {"3gp4_at_24", placed(23, "3gp4"), ".3gp"},
    {"3gp4_at_25", placed(24, "3gp4"), texts::kUnknown},
    {"jfif_at_7", placed(6, "JFIF"), ".jpg"},
    {"jfif_at_6", placed(5, "JFIF"), texts::kUnknown},
    {"jfif_at_8", placed(7, "JFIF"), texts::kUnknown},
    {"exif_jpeg_goes_on", "\xFF\xD8\xFF\xE1\x00\x10\x45xif\x00"s, texts::kUnknown},
    {"png_at_2", "\x89PNG\r\n", ".png"},
    {"png_at_1", "PNG", texts::kUnknown},
    {"wmv", "0&\xB2u", ".wmv"},
    {"flv", "FLV\x01", ".flv"},
    {"mp3", "ID3\x03", ".mp3"},
    {"gif", "GIF89a", ".gif"},
    {"bmp", "BM", ".bmp"},
    {"dwg", "AC1015", ".dwg"},
    {"mz", "MZ\x90\x00"s, texts::kDllOrExe},
    {"reg", "REGEDIT4", ".reg"},
    {"e", "CNWTEPRG", ".e"},
    {"rar", "Rar!\x1A\x07", ".rar"},
    {"zip", "PK\x03\x04", ".zip"},
    {"mht", "From: someone", ".mht"},
    {"chm", "ITSF\x03", ".chm"},
    {"pdf", "%PDF-1.4", ".pdf"},
    {"lower_case_never_matches", "avi rar pk word mP4 excel", texts::kUnknown},
    {"mp4_brand_in_type_box",
     "\x00\x00\x00\x18"
     "ftypmp42\x00\x00\x00\x00"
     "mp41isom"s,
     ".mp4"},
    {"mp4_before_3gp4",
     "\x00\x00\x00\x18"
     "ftyp3gp4\x00\x00\x00\x00"
     "mp41"s,
     ".mp4"},
    {"riff_avi",
     "RIFF\x10\x00\x00\x00"
     "AVI LIST"s,
     ".AVI"},
    {"riff_wave",
     "RIFF\x10\x00\x00\x00"
     "WAVEfmt "s,
     ".wav"},
    {"zip_with_mp4_member", "PK\x03\x04" + std::string(26, '\x01') + "clip.mp4", ".mp4"},
    {"mz_then_avi", "MZAVI", ".AVI"},
    {"id3_then_avi", "ID3" + std::string(10, '\x01') + "AVI", ".AVI"},
    {"id3_then_wav", "ID3" + std::string(10, '\x01') + "WAV", ".mp3"},
    {"pk_then_word", "PK\x03\x04 Word", ".zip"},
    {"pdf_mentioning_word", "%PDF-1.4 Producer: Word", kDoc},
    {"from_mentioning_excel", "From: x\r\nExcel", kXls},
    {"word_beats_earlier_excel", "Excel then Word", kDoc},
    {"word_as_last_bytes", placed(5000, "Word"), kDoc},
    {"excel_as_last_bytes", placed(5000, "Excel"), kXls},
    {"word_cut_by_end", placed(100, "Wor"), texts::kUnknown},
    {"zero_inside_word", "Wo\x00rd"s, texts::kUnknown},
    {"zero_inside_head_run", "PN\x00G"s, texts::kUnknown},
    {"zero_before_avi",
     "\x00\x00"
     "AVI"s,
     ".AVI"},
};

// Each row is checked three ways: the engine's result against the table, the reference's result
// against the same table, and whether engine and reference reached the whole decision the same
// way.
TEST(DetectFromBytes, DecisiveCases) {
    for (const Case& c : kCases) {
        EXPECT_EQ(detectFromBytes(c.content).result, c.expected) << c.name;
        // The literal reference agrees, so the table itself is right.
        EXPECT_EQ(reference::detect(c.content), std::string(c.expected)) << c.name;
        // Besides the result, this compares the details of the decision, so a right answer reached
        // by the wrong rule still fails.
        EXPECT_TRUE(sameDecision(detectFromBytes(c.content), reference::decide(c.content))) << c.name;
    }
}

// Lengths run from 0, the empty content, to the full size. A cut can leave a signature half there,
// for example mp4_at_50 cut to 51 bytes ends with "mp". In that case engine and reference have to
// agree on whatever decides instead.
TEST(DetectFromBytes, EveryPrefixOfEveryCaseAgreesWithTheReference) {
    for (const Case& c : kCases) {
        for (std::size_t length = 0; length <= c.content.size(); ++length) {
            const std::string prefix = c.content.substr(0, length);
            EXPECT_TRUE(sameDecision(detectFromBytes(prefix), reference::decide(prefix)))
                << c.name << " cut to " << length;
        }
    }
}

// Rule numbers count from 1 in chain order, as the chain test below prints them, and 0 means no
// rule decided. Position is the 1-based place where the signature begins, and 0 when nothing
// matched.
struct DecisionCase {
    const char* name;
    std::string content;
    int rule;
    std::string_view signature;
    std::uint64_t position;
};

// What decided, for the cases where the rule or the position is easy to get
// wrong.
TEST(DetectFromBytes, ReportsTheRuleTheSignatureAndItsPosition) {
    // With M4V at 10 and mp4 at 13, M4V at 10 is expected. placed(7000, "Word") puts the first
    // Word at 7001 and the second at 7015, and only the first is reported. In "Excel, Word", Word
    // at 8 decides with rule 19 although Excel comes earlier with rule 20. placed(4094, "Excel
    // Excel") reports the Excel at 4095, not the one at 4101.
    const DecisionCase cases[] = {
        {"rmf", ".RMF", 1, ".RMF", 1},
        {"second_signature_of_rule_2", placed(49, "M4V"), 2, "M4V", 50},
        {"mp4_tried_before_m4v", placed(9, "M4Vmp4"), 2, "M4V", 10},
        {"jfif_at_7", placed(6, "JFIF"), 9, "JFIF", 7},
        {"png_at_2", placed(1, "PNG"), 10, "PNG", 2},
        {"mz_then_avi", "MZAVI", 3, "AVI", 3},
        {"dll_or_exe", "MZ", 14, "MZ", 1},
        {"pdf", "%PDF-1.4", 23, "%PDF", 1},
        {"first_word_of_several", placed(7000, "Word") + placed(10, "Word"), 19, "Word", 7001},
        {"word_beats_an_earlier_excel", "Excel, Word", 19, "Word", 8},
        {"first_excel_of_several", placed(4094, "Excel Excel"), 20, "Excel", 4095},
        {"from_without_keywords", "From: x", 21, "From", 1},
        {"nothing", "plain", 0, "", 0},
    };
    for (const DecisionCase& c : cases) {
        const Detection detection = detectFromBytes(c.content);
        EXPECT_EQ(detection.rule, c.rule) << c.name;
        EXPECT_EQ(detection.signature, c.signature) << c.name;
        EXPECT_EQ(detection.position, c.position) << c.name;
        // None of these contents come from a reader, so none may report a read error.
        EXPECT_FALSE(detection.readError) << c.name;
    }
}

// The position is signed so that 0 and negative values can be passed. The table expects both to be
// treated as position 1.
struct ProbeCase {
    const char* name;
    std::string content;
    std::int64_t position;
    std::string_view signature;
    bool expected;
};

// A run that ends exactly on the last byte matches, one that would run past the end does not, and
// a zero byte inside the run stops the match while one after it does not.
TEST(MatchesAt, ClampsAndStopsAtZeroByte) {
    const ProbeCase cases[] = {
        {"at_start", "PK", 1, "PK", true},
        {"ends_on_last_byte", "xPK", 2, "PK", true},
        {"runs_past_end", "xP", 2, "PK", false},
        {"beyond_end", "PK", 3, "PK", false},
        {"far_beyond_end", "PK", 1000, "PK", false},
        {"position_zero_clamps_to_start", "PK", 0, "PK", true},
        {"negative_position_clamps_to_start", "PK", -5, "PK", true},
        {"zero_byte_in_run", "P\x00K"s, 1, "PK", false},
        {"zero_byte_after_run", "PK\x00"s, 1, "PK", true},
        {"case_sensitive", "pk", 1, "PK", false},
        {"empty_content", "", 1, "PK", false},
    };
    for (const ProbeCase& c : cases) {
        EXPECT_EQ(matchesAt(c.content, c.position, c.signature), c.expected) << c.name;
        // The reference is held to the same expectation, so both probes are checked against the
        // table and not only against each other.
        EXPECT_EQ(reference::matchesAt(c.content, c.position, std::string(c.signature)), c.expected) << c.name;
    }
}

// Equal length and equal results at every index mean that a rule number in the tests above names
// the same rule in the engine and in the reference.
TEST(SignatureChain, ResultsFollowTheChainOrder) {
    ASSERT_EQ(kSignatureChain.size(), reference::rules().size());
    for (std::size_t i = 0; i < kSignatureChain.size(); ++i) {
        EXPECT_EQ(std::string(kSignatureChain[i].result), reference::rules()[i].result) << "rule " << i + 1;
    }
}

}  // namespace
}  // namespace realsuffix
