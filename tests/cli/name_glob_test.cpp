/*
 * Checks nameMatches on a table of pattern and name pairs: the pattern must cover the whole name,
 * "*" and "?" count bytes rather than characters, sets take ranges, a leading "!" or "^" negates,
 * "]" first in a set and an unclosed "[" are literal, a backslash escapes, and case counts.
 */
#include "cli/name_glob.h"

#include <gtest/gtest.h>

namespace realsuffix::cli {
namespace {

struct GlobCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(NameGlob, MatchesTheWholeNameByteByByte) {
    // The missing final "b" makes every placement of the eight stars fail.
    const std::string manyA(60, 'a');  // backtracking must stay linear
    const GlobCase cases[] = {
        {"*.tmp", "a.tmp", true},
        {"*.tmp", "a.tmp.bak", false},
        {"*.tmp", ".tmp", true},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"?", "", false},
        {"??", "\xE8\xA7", true},  // bytes, not characters
        {"[abc]x", "bx", true},
        {"[a-c]x", "dx", false},
        {"[!a-c]x", "dx", true},
        {"[^a]", "a", false},
        {"[]]", "]", true},
        {"[a", "[a", true},  // an unclosed set is an ordinary "["
        {"\\*", "*", true},
        {"\\*", "a", false},
        {"Node_Modules", "node_modules", false},
        {"*a*a*a*a*a*a*a*a*b", manyA.c_str(), false},
    };
    for (const GlobCase& c : cases)
        EXPECT_EQ(nameMatches(c.pattern, c.name), c.matches) << '"' << c.pattern << "\" on \"" << c.name << '"';
}

}  // namespace
}  // namespace realsuffix::cli
