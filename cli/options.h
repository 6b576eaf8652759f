// The command line of realsuffix-cli, parsed without touching anything.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace realsuffix::cli {

enum class OutputFormat { lines, nullSeparated, json };

struct Options {
    bool brief = false;                          // -b: the result alone
    bool recursive = false;                      // -r: walk folder arguments
    bool why = false;                            // --why: what decided
    bool rename = false;                         // --rename: append the result to names that lack it
    bool dryRun = false;                         // -n: say what --rename would do, do nothing
    unsigned jobs = 0;                           // -j N; 0: one per processor
    bool misnamedOnly = false;                   // --misnamed: only files --rename would rename
    bool oneFileSystem = false;                  // -x, --one-file-system: the walk stays on each argument's file system
    OutputFormat format = OutputFormat::lines;   // -0/--null or --json
    std::optional<unsigned> maxDepth;            // --max-depth N: 0 is the arguments themselves
    std::vector<std::string_view> excludes;      // --exclude GLOB, repeatable: names neither examined nor entered
    std::optional<std::string_view> filesFrom;   // --files-from FILE: one path a line ("-": standard input)
    std::optional<std::string_view> files0From;  // --files0-from FILE: one path per NUL-terminated record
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
