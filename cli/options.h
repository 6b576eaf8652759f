// The command line of realsuffix-cli, parsed without touching anything.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace realsuffix::cli {

struct Options {
    bool brief = false;      // -b: the result alone
    bool recursive = false;  // -r: walk folder arguments
    bool why = false;        // --why: what decided
    bool rename = false;     // --rename: append the result to names that lack it
    bool dryRun = false;     // -n: say what --rename would do, do nothing
    unsigned jobs = 0;       // -j N; 0: one per processor
    std::vector<std::string_view> paths;
};

enum class Action {
    examine,
    help,
    version,
    listRules,
    usageError,  // an unknown option, a bad -j or no path
};

struct CommandLine {
    Action action = Action::usageError;
    Options options;
};

// Parses the arguments after the program's name. Short options may be joined
// ("-rb"), -j takes its number joined or apart ("-j4", "-j 4", "--jobs=4");
// "--" ends the options and a lone "-" is a path.
CommandLine parseCommandLine(std::span<const char* const> args);

// The one line of usage for errors, and the whole text of --help.
inline constexpr std::string_view kUsageLine =
    "usage: realsuffix-cli [-b] [-r] [-j N] [--why] [--rename [-n]] PATH... | --rules | --help | --version\n";
extern const std::string_view kHelpText;

}  // namespace realsuffix::cli
