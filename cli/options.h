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
    usageError,  // see CommandLine::error
};

struct CommandLine {
    Action action = Action::usageError;
    Options options;
    // Why the command line is refused, for Action::usageError: "unknown
    // option '--bogus'", "-n needs --rename", ...
    std::string error;
};

// The most threads -j may ask for on a machine with `processors`: a few per
// processor, since a thread mostly waits for the disk, but never so many that
// their stacks crowd a 32-bit address space.
unsigned maxJobsFor(unsigned processors);

// Parses the arguments after the program's name. Short options may be joined
// ("-rb"), an option's value may be joined or apart ("-j4", "-j 4",
// "--jobs=4", "--jobs 4"); "--" ends the options and a lone "-" is a path
// (standard input). -j takes 1 to `maxJobs`.
CommandLine parseCommandLine(std::span<const char* const> args, unsigned maxJobs = 64);

// The one line of usage for errors, and the whole text of --help.
inline constexpr std::string_view kUsageLine =
    "usage: realsuffix-cli [-0bnrVx] [-j N] [--json] [--why] [--rename] [--misnamed] [--max-depth N] "
    "[--exclude GLOB] [--files-from FILE] [--files0-from FILE] [--] PATH... | --rules | --help | --version\n";
extern const std::string_view kHelpText;

// What a refused command line prints on stderr: "realsuffix-cli: REASON", then
// the usage.
std::string usageErrorText(const CommandLine& line);

}  // namespace realsuffix::cli
