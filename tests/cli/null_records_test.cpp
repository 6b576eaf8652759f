// The -0 records and the --misnamed choice, as bytes and as a set.
#include <gtest/gtest.h>

#include <string>

#include "cli/misnamed.h"
#include "cli/null_records.h"
#include "cli/rename_plan.h"
#include "texts/gbk_texts.h"

namespace realsuffix::cli {
namespace {

using namespace std::string_literals;

// Every outcome here says rule 23 found "%PDF" at byte 1, with no open failure or read error; only
// the result varies.
FileDetection decided(std::string_view result) { return {OpenFailure::none, {result, 23, "%PDF", 1, false}}; }

// A result record is the path, a zero byte, the result and a newline, so a name holding a newline
// or a colon still ends at its zero byte. Brief drops the path and its zero byte; why appends the
// rule, signature and byte after the result. The s literals keep the embedded zero bytes in the
// expected strings.
TEST(NullRecords, ResultAndRenameRecords) {
    const struct {
        const char* name;
        std::string path;
        LineStyle style;
        std::string bytes;
    } cases[] = {
        {"plain", "a", {}, "a\0.pdf\n"s},
        {"a name with a newline and a colon", "x: y\nz", {}, "x: y\nz\0.pdf\n"s},
        {"brief has no path", "a", {true, false}, ".pdf\n"s},
        {"why follows the result", "a", {false, true}, "a\0.pdf (rule 23: \"%PDF\" at byte 1)\n"s},
    };
    for (const auto& c : cases) {
        std::string out;
        appendNullResultRecord(out, c.path, decided(".pdf"), c.style);
        EXPECT_EQ(out, c.bytes) << c.name;
    }
    std::string out;
    // A rename record ends each name, old then new, with a zero byte, since either name may hold a
    // newline.
    appendNullRenameRecord(out, "a\nb", "a\nb.pdf");
    EXPECT_EQ(out, "a\nb\0a\nb.pdf\0"s);
}

// In these cases a file is misnamed when its content was decided and its suffix, compared without
// case, differs from the result; either program suffix satisfies the dll-or-exe result. Unknown
// content, a file not read and a read error are never misnamed.
TEST(Misnamed, ExactlyWhatRenameWouldRename) {
    const FileDetection notRead{OpenFailure::permissionDenied, {texts::kUnknown, 0, {}, 0, false}};
    const FileDetection readError{OpenFailure::none, {".pdf", 23, "%PDF", 1, true}};
    const FileDetection unknown{OpenFailure::none, {texts::kUnknown, 0, {}, 0, false}};
    const struct {
        const char* name;
        std::string_view path;
        FileDetection outcome;
        bool misnamed;
    } cases[] = {
        {"no suffix", "d/invoice", decided(".pdf"), true},
        {"another suffix", "d/invoice.txt", decided(".pdf"), true},
        {"already right", "d/invoice.pdf", decided(".pdf"), false},
        {"already right in capitals", "d/INVOICE.PDF", decided(".pdf"), false},
        {"either program suffix", "setup.exe", decided(texts::kDllOrExe), false},
        {"a program without one", "setup", decided(texts::kDllOrExe), true},
        {"unknown content", "x", unknown, false},
        {"not read", "x", notRead, false},
        {"a read error", "x", readError, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isMisnamed(c.path, c.outcome), c.misnamed) << c.name;
        // The set --rename renames, by its own rule, for the files it reaches.
        if (c.outcome.openFailure == OpenFailure::none && !c.outcome.detection.readError) {
            const bool renames = renamedPath(c.path, c.outcome.detection.result, ".x").has_value();
            EXPECT_EQ(isMisnamed(c.path, c.outcome), renames) << c.name;
        }
    }
}

}  // namespace
}  // namespace realsuffix::cli
