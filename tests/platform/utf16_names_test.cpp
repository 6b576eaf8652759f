// Names carried as UTF-8 and handed back to Windows as UTF-16, unchanged.
#include <gtest/gtest.h>

#include "platform/utf16_names.h"

namespace realsuffix {
namespace {

// Each case must convert both ways, so a name read from UTF-16 goes back to Windows as the same
// units.
TEST(Utf16Names, NamesRoundTrip) {
    const struct {
        const char* name;
        std::u16string wide;
        std::string utf8;
    } cases[] = {
        {"ascii", u"photos\\a.dat", "photos\\a.dat"},
        {"hangul", u"\uC0AC\uC9C4.dat", "\xEC\x82\xAC\xEC\xA7\x84.dat"},
        {"latin", u"na\u00EFve", "na\xC3\xAFve"},
        {"gbk trail 0x5C", u"\u904B", "\xE9\x81\x8B"},
        {"emoji: a surrogate pair", u"\U0001F600.dat", "\xF0\x9F\x98\x80.dat"},
        {"a lone high surrogate", std::u16string{u'a', char16_t(0xD83D), u'b'},
         "a\xED\xA0\xBD"
         "b"},
        {"a lone low surrogate at the end", std::u16string{u'a', char16_t(0xDE00)}, "a\xED\xB8\x80"},
        {"the highest code point", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {"empty", u"", ""},
    };
    // Lone surrogates, which a UTF-16 name may hold but strict UTF-8 cannot, go out as the
    // three-byte form of their own value. For example, 0xD83D becomes ED A0 BD, and toUtf16 reads
    // that back as the same single unit.
    for (const auto& c : cases) {
        EXPECT_EQ(toUtf8(c.wide), c.utf8) << c.name;
        EXPECT_EQ(toUtf16(c.utf8), c.wide) << c.name;
    }
}

TEST(Utf16Names, BytesThatAreNotUtf8AreRefused) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a stray continuation byte", "a\x80"},
        {"a lead byte cut short", "a\xE6\x97"},
        {"an overlong slash", "\xC0\xAF"},
        {"an overlong three-byte form", "\xE0\x80\xAF"},
        {"past U+10FFFF", "\xF4\x90\x80\x80"},
        {"a GBK name", "\xD5\xD5\xC6\xAC"},
        {"a lead byte then ASCII",
         "\xC3"
         "a"},
    };
    // Refusal is an empty optional. It covers stray and cut-short bytes, overlong forms, values
    // past U+10FFFF, and bytes from another code page.
    for (const auto& c : cases) EXPECT_FALSE(toUtf16(c.bytes).has_value()) << c.name;
}

}  // namespace
}  // namespace realsuffix
