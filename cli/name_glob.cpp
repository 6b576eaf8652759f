/*
 * Matches a whole name against a shell pattern in one pass: nameMatches steps through pattern and
 * name together, asks matchSet about each "[" set, and on a mismatch returns to the last "*",
 * which then takes one byte more.
 */
#include "cli/name_glob.h"

#include <optional>

namespace realsuffix::cli {
namespace {

struct SetMatch {
    bool matched = false;
    std::size_t end = 0;  // just after the closing "]"
};

// The set beginning at pattern[at] == '[', if it is closed.
std::optional<SetMatch> matchSet(std::string_view pattern, std::size_t at, unsigned char byte) {
    std::size_t next = at + 1;
    const bool negated = next < pattern.size() && (pattern[next] == '!' || pattern[next] == '^');
    if (negated) ++next;
    bool matched = false;
    bool first = true;
    // A "]" that comes first in the set is a member, not its end: "[]a]" holds "]" and "a".
    while (next < pattern.size() && (first || pattern[next] != ']')) {
        first = false;
        const unsigned char low = static_cast<unsigned char>(pattern[next]);
        // A "-" just before "]" is an ordinary member: "[a-]" holds "a" and "-". Inside a set "\"
        // is an ordinary byte.
        if (next + 2 < pattern.size() && pattern[next + 1] == '-' && pattern[next + 2] != ']') {
            const unsigned char high = static_cast<unsigned char>(pattern[next + 2]);
            matched = matched || (low <= byte && byte <= high);
            next += 3;
        } else {
            matched = matched || low == byte;
            ++next;
        }
    }
    // With no closing "]" the caller takes the "[" as an ordinary byte.
    if (next >= pattern.size()) return std::nullopt;
    return SetMatch{matched != negated, next + 1};
}

}  // namespace

bool nameMatches(std::string_view pattern, std::string_view name) {
    // One step back to the last "*" on a mismatch: linear in practice, and
    // never exponential.
    std::size_t p = 0, n = 0;
    // Where the last "*" resumes: the pattern just after it, and the first name byte it hasn't
    // taken yet.
    std::optional<std::size_t> starP, starN;
    while (n < name.size()) {
        if (p < pattern.size()) {
            const char token = pattern[p];
            if (token == '*') {
                starP = ++p;
                starN = n;
                continue;
            }
            if (token == '?') {
                ++p, ++n;
                continue;
            }
            if (token == '[') {
                if (const auto set = matchSet(pattern, p, static_cast<unsigned char>(name[n]))) {
                    if (set->matched) {
                        p = set->end, ++n;
                        continue;
                    }
                } else if (name[n] == '[') {
                    ++p, ++n;
                    continue;
                }
            } else {
                // A "\" at the pattern's end has nothing to escape and matches itself.
                const bool escaped = token == '\\' && p + 1 < pattern.size();
                if (pattern[p + (escaped ? 1 : 0)] == name[n]) {
                    p += escaped ? 2 : 1, ++n;
                    continue;
                }
            }
        }
        // On a mismatch the last "*" takes one byte more: "*.c" against "a.c" fails "." at n 0,
        // then retries it at n 1.
        if (!starP) return false;
        p = *starP;
        n = ++*starN;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace realsuffix::cli
