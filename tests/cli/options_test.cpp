// The command line's parsing, as a table of argument lists.
#include <gtest/gtest.h>

#include <vector>

#include "cli/options.h"

namespace realsuffix::cli {
namespace {

struct Case {
    const char* name;
    std::vector<const char*> args;
    Action action;
    Options expected;  // compared only for Action::examine
};

Options with(std::vector<std::string_view> paths, void (*set)(Options&) = nullptr) {
    Options options;
    options.paths = std::move(paths);
    if (set) set(options);
    return options;
}

const Case kCases[] = {
    {"one path", {"a"}, Action::examine, with({"a"})},
    {"paths keep their order", {"b", "a", "b"}, Action::examine, with({"b", "a", "b"})},
    {"brief", {"-b", "a"}, Action::examine, with({"a"}, [](Options& o) { o.brief = true; })},
    {"long flags",
     {"--brief", "--recursive", "--why", "--rename", "--dry-run", "a"},
     Action::examine,
     with({"a"}, [](Options& o) { o.brief = o.recursive = o.why = o.rename = o.dryRun = true; })},
    {"joined short flags",
     {"-rbn", "a"},
     Action::examine,
     with({"a"}, [](Options& o) { o.recursive = o.brief = o.dryRun = true; })},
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
    {"version wins over rules", {"--rules", "--version"}, Action::version, {}},
    {"rules need no path", {"--rules"}, Action::listRules, {}},
    {"nothing", {}, Action::usageError, {}},
    {"flags without a path", {"-r", "-b"}, Action::usageError, {}},
    {"unknown short", {"-x", "a"}, Action::usageError, {}},
    {"unknown among joined", {"-rx", "a"}, Action::usageError, {}},
    {"unknown long", {"--recurse", "a"}, Action::usageError, {}},
    {"unknown even with help", {"--help", "--bogus"}, Action::usageError, {}},
    {"jobs without a number", {"a", "-j"}, Action::usageError, {}},
    {"jobs zero", {"-j", "0", "a"}, Action::usageError, {}},
    {"jobs not a number", {"-j", "many", "a"}, Action::usageError, {}},
    {"jobs with trailing junk", {"-j4x", "a"}, Action::usageError, {}},
    {"jobs negative", {"--jobs=-1", "a"}, Action::usageError, {}},
    {"jobs beyond reason", {"-j", "100000", "a"}, Action::usageError, {}},
    {"long option with a value it doesn't take", {"--why=yes", "a"}, Action::usageError, {}},
};

TEST(ParseCommandLine, Table) {
    for (const Case& c : kCases) {
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << c.name;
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
    }
}

TEST(ParseCommandLine, UsageIsOneLine) {
    EXPECT_EQ(kUsageLine.find('\n'), kUsageLine.size() - 1);
    EXPECT_TRUE(kHelpText.starts_with("usage: realsuffix-cli"));
}

}  // namespace
}  // namespace realsuffix::cli
