// The program's arguments, exactly as the user gave them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace realsuffix::cli {

// The arguments after the program's name. On Windows they come from the
// UTF-16 command line as UTF-8, so that no name is altered on its way in;
// elsewhere they are argv's bytes.
std::vector<std::string> programArguments(int argc, char** argv);

// The paths with wildcards replaced, as Windows programs do themselves (the
// shell leaves "photos\*.dat" alone): a path whose last name holds '*' or '?'
// stands for the entries of its folder that match, in byte order of their
// names, each written as the folder part as given followed by the name. A
// path that matches nothing stays as it is, to be reported. Elsewhere the
// shell has expanded them already and the paths come back unchanged.
std::vector<std::string> expandWildcards(std::span<const std::string_view> paths);

}  // namespace realsuffix::cli
