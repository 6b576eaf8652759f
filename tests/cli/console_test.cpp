// What the command line prints for names a code page can't hold: '?', never
// a look-alike of another file's name.
#include <gtest/gtest.h>

#include "cli/console.h"

namespace realsuffix::cli {
namespace {

TEST(InCodePage, Gbk) {
    const struct {
        const char* name;
        std::string utf8, expected;
    } cases[] = {
        {"ascii", "photos\\a.dat", "photos\\a.dat"},
        {"chinese", "\xE7\x85\xA7\xE7\x89\x87", "\xD5\xD5\xC6\xAC"},  // 照片
        {"hangul", "\xEC\x82\xAC\xEC\xA7\x84.dat", "??.dat"},
        {"accent: no best fit", "p\xC3\xA2te.dat", "p?te.dat"},
        {"result text", ".dll\xE6\x88\x96.exe", ".dll\xBB\xF2.exe"},
    };
    for (const auto& c : cases) EXPECT_EQ(inCodePage(c.utf8, 936), c.expected) << c.name;
}

TEST(InCodePage, CharacterBeyondTheBasicPlaneIsOnlyQuestionMarks) {
    // One '?' or two (one a UTF-16 unit): the system decides; never a letter.
    const std::string shown = inCodePage("\xF0\x9F\x98\x80.dat", 936);
    EXPECT_TRUE(shown == "?.dat" || shown == "??.dat") << shown;
}

TEST(InCodePage, BytesThatAreNotUtf8PassUnchanged) { EXPECT_EQ(inCodePage("\xD5\xD5", 936), "\xD5\xD5"); }

}  // namespace
}  // namespace realsuffix::cli
