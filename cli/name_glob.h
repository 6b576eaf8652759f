// Matching a file's name against a shell pattern, for --exclude.
#pragma once

#include <string_view>

namespace realsuffix::cli {

// True when the whole of `name` matches `pattern`, byte by byte: "*" stands
// for any run of bytes, "?" for one byte, "[abc]", "[a-z]" and "[!a]" (or
// "[^a]") for one byte of a set, and "\" takes the next byte as it is. A "["
// without its "]" is an ordinary byte.
bool nameMatches(std::string_view pattern, std::string_view name);

}  // namespace realsuffix::cli
