#include "cli/options.h"

#include <algorithm>
#include <charconv>

namespace realsuffix::cli {
namespace {

constexpr unsigned kMaxJobs = 1024;

bool parseJobs(std::string_view text, unsigned& jobs) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > kMaxJobs) return false;
    jobs = value;
    return true;
}

// Sets the flag a long option names; false when it names none.
bool applyLongFlag(std::string_view name, CommandLine& line) {
    Options& options = line.options;
    if (name == "brief")
        options.brief = true;
    else if (name == "recursive")
        options.recursive = true;
    else if (name == "why")
        options.why = true;
    else if (name == "rename")
        options.rename = true;
    else if (name == "dry-run")
        options.dryRun = true;
    else if (name == "help")
        line.action = Action::help;
    else if (name == "version")
        line.action = Action::version;
    else if (name == "rules")
        line.action = Action::listRules;
    else
        return false;
    return true;
}

bool applyShortFlag(char flag, Options& options) {
    switch (flag) {
    case 'b': options.brief = true; return true;
    case 'r': options.recursive = true; return true;
    case 'n': options.dryRun = true; return true;
    default: return false;
    }
}

// Parses one option argument; `next` is advanced past a value taken from the
// following argument. False on anything unknown or malformed.
bool parseOption(std::span<const char* const> args, std::size_t& next, CommandLine& line) {
    const std::string_view arg = args[next];
    if (arg.starts_with("--")) {
        const std::string_view body = arg.substr(2);
        if (body.starts_with("jobs=")) return parseJobs(body.substr(5), line.options.jobs);
        if (body == "jobs") return ++next < args.size() && parseJobs(args[next], line.options.jobs);
        return applyLongFlag(body, line);
    }
    for (std::size_t at = 1; at < arg.size(); ++at) {
        if (arg[at] == 'h') {
            line.action = Action::help;
        } else if (arg[at] == 'j') {
            if (at + 1 < arg.size()) return parseJobs(arg.substr(at + 1), line.options.jobs);
            return ++next < args.size() && parseJobs(args[next], line.options.jobs);
        } else if (!applyShortFlag(arg[at], line.options)) {
            return false;
        }
    }
    return true;
}

}  // namespace

CommandLine parseCommandLine(std::span<const char* const> args) {
    CommandLine line;
    line.action = Action::examine;
    bool optionsEnded = false;
    for (std::size_t next = 0; next < args.size(); ++next) {
        const std::string_view arg = args[next];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.options.paths.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else {
            // Help, version and the rules win over what else is given, but an
            // unknown option is an error wherever it stands.
            const Action before = line.action;
            if (!parseOption(args, next, line)) return {Action::usageError, {}};
            if (before != Action::examine) line.action = std::min(before, line.action);
        }
    }
    if (line.action == Action::examine && line.options.paths.empty()) return {Action::usageError, {}};
    return line;
}

const std::string_view kHelpText =
    "usage: realsuffix-cli [OPTIONS] PATH...\n"
    "Prints the real suffix of each file, told from its bytes: one line PATH: RESULT per file.\n"
    "\n"
    "  -b, --brief       print the result alone\n"
    "  -r, --recursive   walk folders and examine every regular file beneath them\n"
    "                    (symbolic links are not followed)\n"
    "  -j, --jobs N      examine N files at once (default: one per processor)\n"
    "      --why         tell which rule decided, with its signature and position\n"
    "      --rename      append the result to each name that doesn't end with it yet;\n"
    "                    an existing file or folder is never replaced\n"
    "  -n, --dry-run     with --rename: print what would be renamed, change nothing\n"
    "      --rules       print the chain of rules and exit\n"
    "  -h, --help        print this help and exit\n"
    "      --version     print the version and exit\n"
    "\n"
    "A path that can't be examined still gets its line, with the result for unknown\n"
    "content, and a reason on stderr. Exit status: 0 when every path was examined and\n"
    "every rename done, 1 otherwise, 2 for a bad command line.\n";

}  // namespace realsuffix::cli
