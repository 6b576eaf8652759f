// The command line's parsing, as a table of argument lists.
#include <gtest/gtest.h>

#include <vector>

#include "cli/options.h"

namespace realsuffix::cli {
namespace {

// One row: the argument list, the action it must parse to and, for examine, the full Options
// expected.
struct Case {
    const char* name;
    std::vector<const char*> args;
    Action action;
    Options expected;  // compared only for Action::examine
};

// Starts from default Options, sets the paths, then lets an optional function set the rest; every
// field left unset must keep its default after parsing, so a flag that sets too much fails its
// row.
Options with(std::vector<std::string_view> paths, void (*set)(Options&) = nullptr) {
    Options options;
    options.paths = std::move(paths);
    if (set) set(options);
    return options;
}

// The rows fix the parser's precedences: a repeated value keeps its last, so --max-depth 3 then =0
// gives 0 and --jobs 4 then 5 gives 5; options may follow paths; "--" turns the rest into paths;
// "-" and "" are paths; help beats version, version beats --rules, and an unknown option beats
// help. --rules and the path-list options need no path, plain flags do, and -n without --rename is
// refused.
const Case kCases[] = {
    {"one path", {"a"}, Action::examine, with({"a"})},
    {"paths keep their order", {"b", "a", "b"}, Action::examine, with({"b", "a", "b"})},
    {"brief", {"-b", "a"}, Action::examine, with({"a"}, [](Options& o) { o.brief = true; })},
    {"long flags",
     {"--brief", "--recursive", "--why", "--rename", "--dry-run", "a"},
     Action::examine,
     with({"a"}, [](Options& o) { o.brief = o.recursive = o.why = o.rename = o.dryRun = true; })},
    {"joined short flags",
     {"-rbn", "--rename", "a"},
     Action::examine,
     with({"a"}, [](Options& o) { o.recursive = o.brief = o.dryRun = o.rename = true; })},
    {"walk and output flags",
     {"-0x", "--misnamed", "--one-file-system", "a"},
     Action::examine,
     with({"a"},
          [](Options& o) {
              // The joined -0x and the two long flags together must set the null format,
              // oneFileSystem and misnamedOnly, and nothing else.
              o.format = OutputFormat::nullSeparated;
              o.oneFileSystem = o.misnamedOnly = true;
          })},
    {"the last output format wins",
     {"-0", "--json", "a"},
     Action::examine,
     with({"a"}, [](Options& o) { o.format = OutputFormat::json; })},
    {"long null",
     {"--json", "--null", "a"},
     Action::examine,
     with({"a"}, [](Options& o) { o.format = OutputFormat::nullSeparated; })},
    {"max depth apart and joined",
     {"--max-depth", "3", "a", "--max-depth=0"},
     Action::examine,
     with({"a"}, [](Options& o) { o.maxDepth = 0; })},
    {"excludes keep their order",
     {"--exclude", "*.tmp", "--exclude=.git", "a"},
     Action::examine,
     with({"a"},
          [](Options& o) {
              // Excludes keep their given order whether the value stands apart or follows "=".
              o.excludes = {"*.tmp", ".git"};
          })},
    {"path lists need no path",
     {"--files-from", "-", "--files0-from=list"},
     Action::examine,
     with({}, [](Options& o) { o.filesFrom = "-", o.files0From = "list"; })},
    {"path lists with paths",
     {"a", "--files-from=l"},
     Action::examine,
     with({"a"}, [](Options& o) { o.filesFrom = "l"; })},
    {"a value that looks like an option",
     {"--exclude", "-r", "a"},
     Action::examine,
     with({"a"}, [](Options& o) { o.excludes = {"-r"}; })},
    {"options after paths", {"a", "-r"}, Action::examine, with({"a"}, [](Options& o) { o.recursive = true; })},
    {"jobs apart", {"-j", "8", "a"}, Action::examine, with({"a"}, [](Options& o) { o.jobs = 8; })},
    {"jobs joined", {"-j3", "a"}, Action::examine, with({"a"}, [](Options& o) { o.jobs = 3; })},
    {"jobs after flags",
     {"-rj2", "a"},
     Action::examine,
     with({"a"}, [](Options& o) { o.recursive = true, o.jobs = 2; })},
    {"long jobs", {"--jobs", "4", "--jobs=5", "a"}, Action::examine, with({"a"}, [](Options& o) { o.jobs = 5; })},
    {"double dash ends options", {"--", "-b", "--why"}, Action::examine, with({"-b", "--why"})},
    {"lone dash is a path", {"-"}, Action::examine, with({"-"})},
    {"empty argument is a path", {""}, Action::examine, with({""})},
    {"help", {"--help"}, Action::help, {}},
    {"short help with paths", {"a", "-h"}, Action::help, {}},
    {"help wins over version", {"--version", "--help"}, Action::help, {}},
    {"version", {"--version"}, Action::version, {}},
    {"short version", {"-V"}, Action::version, {}},
    {"version wins over rules", {"--rules", "--version"}, Action::version, {}},
    {"rules need no path", {"--rules"}, Action::listRules, {}},
    {"nothing", {}, Action::usageError, {}},
    {"flags without a path", {"-r", "-b"}, Action::usageError, {}},
    {"unknown short", {"-q", "a"}, Action::usageError, {}},
    {"unknown among joined", {"-rq", "a"}, Action::usageError, {}},
    {"unknown long", {"--recurse", "a"}, Action::usageError, {}},
    {"unknown even with help", {"--help", "--bogus"}, Action::usageError, {}},
    {"jobs without a number", {"a", "-j"}, Action::usageError, {}},
    {"jobs zero", {"-j", "0", "a"}, Action::usageError, {}},
    {"jobs not a number", {"-j", "many", "a"}, Action::usageError, {}},
    {"jobs with trailing junk", {"-j4x", "a"}, Action::usageError, {}},
    {"jobs negative", {"--jobs=-1", "a"}, Action::usageError, {}},
    {"jobs beyond reason", {"-j", "100000", "a"}, Action::usageError, {}},
    {"long option with a value it doesn't take", {"--why=yes", "a"}, Action::usageError, {}},
    {"dry run alone", {"-n", "a"}, Action::usageError, {}},
    {"depth not a number", {"--max-depth", "-1", "a"}, Action::usageError, {}},
    {"depth without a value", {"a", "--max-depth"}, Action::usageError, {}},
    {"empty exclude", {"--exclude=", "a"}, Action::usageError, {}},
    {"empty list name", {"--files-from", "", "a"}, Action::usageError, {}},
};

// Each field is compared separately, and each failure carries the row name.
TEST(ParseCommandLine, Table) {
    for (const Case& c : kCases) {
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << c.name;
        // Options are checked only when both the row and the parse say examine; a wrong action is
        // already reported above, and other actions carry no expected options.
        if (c.action != Action::examine || line.action != Action::examine) continue;
        const Options& got = line.options;
        const Options& want = c.expected;
        EXPECT_EQ(got.paths, want.paths) << c.name;
        EXPECT_EQ(got.brief, want.brief) << c.name;
        EXPECT_EQ(got.recursive, want.recursive) << c.name;
        EXPECT_EQ(got.why, want.why) << c.name;
        EXPECT_EQ(got.rename, want.rename) << c.name;
        EXPECT_EQ(got.dryRun, want.dryRun) << c.name;
        EXPECT_EQ(got.jobs, want.jobs) << c.name;
        EXPECT_EQ(got.misnamedOnly, want.misnamedOnly) << c.name;
        EXPECT_EQ(got.oneFileSystem, want.oneFileSystem) << c.name;
        EXPECT_EQ(got.format, want.format) << c.name;
        EXPECT_EQ(got.maxDepth, want.maxDepth) << c.name;
        EXPECT_EQ(got.excludes, want.excludes) << c.name;
        EXPECT_EQ(got.filesFrom, want.filesFrom) << c.name;
        EXPECT_EQ(got.files0From, want.files0From) << c.name;
    }
}

// What a refused command line says, as the user sees it on stderr.
TEST(ParseCommandLine, ErrorsSayWhy) {
    // Each refused list must produce the exact stderr text: the program name, the reason, a
    // newline, then the usage line. The standard input rows refuse "-" used twice in any mix of
    // path and list option.
    const struct {
        std::vector<const char*> args;
        std::string_view reason;
    } cases[] = {
        {{"--bogus", "a"}, "unknown option '--bogus'"},
        {{"--bogus=1", "a"}, "unknown option '--bogus'"},
        {{"-rq", "a"}, "unknown option '-q'"},
        {{"-j", "9", "a"}, "-j needs a whole number from 1 to 8"},
        {{"--jobs=0", "a"}, "-j needs a whole number from 1 to 8"},
        {{"a", "-j"}, "-j needs a whole number from 1 to 8"},
        {{"-n", "a"}, "-n needs --rename"},
        {{"--why=yes", "a"}, "--why takes no value"},
        {{"--max-depth", "x", "a"}, "--max-depth needs a whole number"},
        {{"-r"}, "no path given"},
        {{"-", "--files-from=-"}, "standard input can be read only once"},
        {{"--files0-from", "-", "--files-from", "-"}, "standard input can be read only once"},
        {{"-", "-"}, "standard input can be read only once"},
    };
    for (const auto& c : cases) {
        // The second argument sets the jobs limit to 8, so -j 9 is refused and the message names
        // the range 1 to 8.
        const CommandLine line = parseCommandLine(c.args, 8);
        EXPECT_EQ(line.action, Action::usageError) << c.reason;
        const std::string text = usageErrorText(line);
        // The usage line already ends in its newline, so the expected text adds none after it.
        EXPECT_EQ(text, "realsuffix-cli: " + std::string(c.reason) + "\n" + std::string(kUsageLine)) << c.reason;
    }
}

// maxJobsFor gives 8 for one processor, 16 for four and 64 for a thousand; under a limit of 64 the
// parse accepts -j64 and refuses -j65, so the limit itself is allowed.
TEST(ParseCommandLine, JobsLimitFollowsTheProcessors) {
    EXPECT_EQ(maxJobsFor(1), 8U);
    EXPECT_EQ(maxJobsFor(4), 16U);
    EXPECT_EQ(maxJobsFor(1000), 64U);
    const char* const highest[] = {"-j64", "a"};
    EXPECT_EQ(parseCommandLine(highest, 64).action, Action::examine);
    const char* const beyond[] = {"-j65", "a"};
    EXPECT_EQ(parseCommandLine(beyond, 64).action, Action::usageError);
}

#ifdef _WIN32
// On Windows "/?" alone asks for help, as -h does.
TEST(ParseCommandLine, SlashQuestionMarkIsHelpOnWindows) {
    const char* const args[] = {"/?"};
    EXPECT_EQ(parseCommandLine(args).action, Action::help);
}
#endif

// The first newline of kUsageLine is its last byte, so it prints as exactly one line; the help
// text opens with the usage text.
TEST(ParseCommandLine, UsageIsOneLine) {
    EXPECT_EQ(kUsageLine.find('\n'), kUsageLine.size() - 1);
    EXPECT_TRUE(kHelpText.starts_with("usage: realsuffix-cli"));
}

}  // namespace
}  // namespace realsuffix::cli
