/*
 * Checks the fatal message texts: formatFatalText writes the heading, a blank line, the info
 * label, the message and CRLF into the caller's buffer, truncated to fit, and formatAllocFailed
 * fills the allocation-failure format's %d with the size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui/fatal/fatal_error.h"
#include "texts/gbk_texts.h"

namespace realsuffix {
namespace {

TEST(FatalText, HeadingBlankLineLabelMessageAndLineEnd) {
    char text[256];
    formatFatalText("boom", text, sizeof text);
    EXPECT_EQ(std::string(text),
              std::string(texts::kFatalHeading) + "\r\n\r\n" + std::string(texts::kFatalInfoLabel) + "boom\r\n");
}

TEST(FatalText, TruncatesToTheBufferAndStaysTerminated) {
    char text[8];
    // Filling the buffer with 'z' first makes a missing terminator show up as a length past 7.
    std::memset(text, 'z', sizeof text);
    formatFatalText("boom", text, sizeof text);
    EXPECT_EQ(std::strlen(text), 7u);
}

TEST(FatalText, AllocationFailureNamesTheSizeInDecimal) {
    struct Row {
        std::size_t size;
        const char* digits;
    };
    const std::string format(texts::kAllocFailedFormat);
    // The expected text is built by splitting the format at %d, so only the digits are checked,
    // whatever surrounds them.
    const std::string before = format.substr(0, format.find("%d"));
    const std::string after = format.substr(format.find("%d") + 2);
    // 4000000000 is beyond a 32-bit signed int, so it must still come out as these ten digits.
    for (const Row row : {Row{0, "0"}, Row{1048640, "1048640"}, Row{4000000000u, "4000000000"}}) {
        char text[128];
        formatAllocFailed(row.size, text, sizeof text);
        EXPECT_EQ(std::string(text), before + row.digits + after);
    }
}

}  // namespace
}  // namespace realsuffix
