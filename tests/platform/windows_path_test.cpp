// The path the command line hands Windows reaches the very file named.
#include <gtest/gtest.h>

#include "platform/windows_path.h"

namespace realsuffix {
namespace {

TEST(ExtendedPath, Table) {
    const struct {
        const char* name;
        std::u16string_view current, path, expected;
    } cases[] = {
        {"relative name", u"C:\\work", u"a.dat", u"\\\\?\\C:\\work\\a.dat"},
        {"trailing space kept", u"C:\\work", u"a.dat ", u"\\\\?\\C:\\work\\a.dat "},
        {"trailing dot kept", u"C:\\work", u"sub\\a.dat.", u"\\\\?\\C:\\work\\sub\\a.dat."},
        {"dot and dot-dot by their text", u"C:\\work\\in", u".\\..\\x\\.\\y", u"\\\\?\\C:\\work\\x\\y"},
        {"dot-dot stops at the root", u"C:\\work", u"..\\..\\..\\y", u"\\\\?\\C:\\y"},
        {"slashes and doubled separators", u"C:\\work", u"a//b/c", u"\\\\?\\C:\\work\\a\\b\\c"},
        {"absolute", u"C:\\work", u"D:\\photos\\p.dat", u"\\\\?\\D:\\photos\\p.dat"},
        {"root of the current drive", u"C:\\work", u"\\top\\a", u"\\\\?\\C:\\top\\a"},
        {"current drive, relative", u"C:\\work", u"c:sub", u"\\\\?\\c:\\work\\sub"},
        {"another drive, relative", u"C:\\work", u"D:sub", u"\\\\?\\D:\\sub"},
        {"a drive alone", u"C:\\work", u"D:\\", u"\\\\?\\D:\\"},
        {"the current folder itself", u"C:\\work", u".", u"\\\\?\\C:\\work"},
        {"share", u"C:\\work", u"\\\\srv\\docs\\a\\..\\b", u"\\\\?\\UNC\\srv\\docs\\b"},
        {"relative in a share", u"\\\\srv\\docs\\w", u"x", u"\\\\?\\UNC\\srv\\docs\\w\\x"},
        {"prefixed current folder", u"\\\\?\\C:\\work", u"x", u"\\\\?\\C:\\work\\x"},
        {"prefixed share as current folder", u"\\\\?\\UNC\\srv\\docs", u"..\\x", u"\\\\?\\UNC\\srv\\docs\\x"},
        {"prefixed path kept as it is", u"C:\\work", u"\\\\?\\C:\\a\\..\\b ", u"\\\\?\\C:\\a\\..\\b "},
        {"long name", u"C:\\w", u"\uC0AC\uC9C4.dat", u"\\\\?\\C:\\w\\\uC0AC\uC9C4.dat"},
    };
    for (const auto& c : cases) {
        const std::u16string got = extendedPath(c.current, c.path);
        EXPECT_TRUE(got == c.expected) << c.name;
    }
}

}  // namespace
}  // namespace realsuffix
