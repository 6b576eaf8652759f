/*
 * Passes POSIX arguments through untouched: argv from index 1 is copied as bytes, and paths come
 * back as given.
 */
#include <unistd.h>

#include "cli/arguments.h"

namespace realsuffix::cli {

std::vector<std::string> programArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index) arguments.emplace_back(argv[index]);
    return arguments;
}

std::vector<std::string> expandWildcards(std::span<const std::string_view> paths) {
    return {paths.begin(), paths.end()};
}

}  // namespace realsuffix::cli
