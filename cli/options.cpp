/*
 * Turns the argument list into a CommandLine without touching any file. A Parser walks the
 * arguments once and sorts each into a path, the "--" end mark, a long option or a bundle of short
 * letters. It looks options up in two tables: kFlags for options without a value and kValued for
 * those with one. A value comes after "=", from the rest of a short bundle, or from the next
 * argument. The first fault stops the walk, and the combination of options is checked only after a
 * clean walk. Paths, patterns and file names are kept as views into the arguments, so the
 * arguments must outlive the result.
 */
#include "cli/options.h"

#include <algorithm>
#include <charconv>

namespace realsuffix::cli {
namespace {

// The upper bound for -j, used both by maxJobsFor and by the clamp in parseCommandLine.
constexpr unsigned kJobsCeiling = 64;

// Accepts only a whole string of decimal digits that fits an unsigned: "", "4x", "-1", "+1" and a
// number past the range all give nullopt.
std::optional<unsigned> wholeNumber(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Help, version and the rules win over examining, and over each other in
// that order, whatever order they are given in.
void request(CommandLine& line, Action action) {
    // The Action values run examine, help, version, listRules, so min keeps the earliest: "--rules
    // -V -h" goes listRules, then version, then help.
    line.action = line.action == Action::examine ? action : std::min(line.action, action);
}

// An option without a value: its long name, its letter (0: none) and what it
// does.
struct Flag {
    std::string_view name;
    char letter;
    void (*apply)(CommandLine&);
};

// Looked up by long name in parseLong and by letter in parseShort; letter 0 marks a flag with no
// short form.
constexpr Flag kFlags[] = {
    {"brief", 'b', [](CommandLine& l) { l.options.brief = true; }},
    {"recursive", 'r', [](CommandLine& l) { l.options.recursive = true; }},
    {"why", 0, [](CommandLine& l) { l.options.why = true; }},
    {"rename", 0, [](CommandLine& l) { l.options.rename = true; }},
    {"dry-run", 'n', [](CommandLine& l) { l.options.dryRun = true; }},
    {"misnamed", 0, [](CommandLine& l) { l.options.misnamedOnly = true; }},
    {"one-file-system", 'x', [](CommandLine& l) { l.options.oneFileSystem = true; }},
    // The last of -0 and --json given wins, as with most tools' output modes.
    {"null", '0', [](CommandLine& l) { l.options.format = OutputFormat::nullSeparated; }},
    {"json", 0, [](CommandLine& l) { l.options.format = OutputFormat::json; }},
    {"help", 'h', [](CommandLine& l) { request(l, Action::help); }},
    {"version", 'V', [](CommandLine& l) { request(l, Action::version); }},
    {"rules", 0, [](CommandLine& l) { request(l, Action::listRules); }},
};

// An option that takes a value. `apply` returns false when the value is not
// one the option takes; `needs` then says what it takes.
struct Valued {
    std::string_view name;
    char letter;
    std::string_view needs;
    bool (*apply)(std::string_view value, Options&, unsigned maxJobs);
};

// -j needs no words of its own here, because needs() builds its message from maxJobs.
constexpr Valued kValued[] = {
    {"jobs", 'j', "",
     [](std::string_view value, Options& o, unsigned maxJobs) {
         const std::optional<unsigned> jobs = wholeNumber(value);
         // Zero and anything above maxJobs are refused: with maxJobs 16, "-j 17" fails.
         if (!jobs || *jobs == 0 || *jobs > maxJobs) return false;
         o.jobs = *jobs;
         return true;
     }},
    {"max-depth", 0, "a whole number",
     [](std::string_view value, Options& o, unsigned) {
         // A refused value leaves maxDepth empty as well as failing.
         o.maxDepth = wholeNumber(value);
         return o.maxDepth.has_value();
     }},
    {"exclude", 0, "a pattern",
     [](std::string_view value, Options& o, unsigned) {
         // The view points into the argument; an empty pattern is stored, then refused, and the
         // refusal ends the parse.
         o.excludes.push_back(value);
         return !value.empty();
     }},
    {"files-from", 0, "a file name (\"-\": standard input)",
     [](std::string_view value, Options& o, unsigned) {
         // A repeated --files-from replaces the earlier file name.
         o.filesFrom = value;
         return !value.empty();
     }},
    {"files0-from", 0, "a file name (\"-\": standard input)",
     [](std::string_view value, Options& o, unsigned) {
         o.files0From = value;
         return !value.empty();
     }},
};

// A linear search; either finder returns nullptr when no row matches.
template <typename Row>
const Row* findByName(std::span<const Row> rows, std::string_view name) {
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.name == name; });
    return found == rows.end() ? nullptr : &*found;
}

template <typename Row>
const Row* findByLetter(std::span<const Row> rows, char letter) {
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.letter == letter; });
    return found == rows.end() ? nullptr : &*found;
}

// Walks the arguments; the first fault found ends the walk with its reason.
class Parser {
public:
    // Starts as examine so that request() can tell whether help, version or the rules were already
    // asked for.
    Parser(std::span<const char* const> args, unsigned maxJobs) : args_(args), maxJobs_(maxJobs) {
        line_.action = Action::examine;
    }

    CommandLine parse() {
        bool optionsEnded = false;
        // next_ is a member because takeNextValue advances it to consume an option's value; the
        // loop stops at the first error.
        for (next_ = 0; next_ < args_.size() && line_.error.empty(); ++next_) {
            const std::string_view arg = args_[next_];
            // After "--" every argument is a path, even another "--" or one starting with "-".
            if (optionsEnded || !isOption(arg))
                line_.options.paths.push_back(arg);
            else if (arg == "--")
                optionsEnded = true;
            else if (arg.starts_with("--"))
                parseLong(arg.substr(2));
            else
                parseShort(arg);
        }
        if (line_.error.empty()) checkCombination();
        // On a fault the options are dropped and only the reason goes out, with usageError.
        if (!line_.error.empty()) return {Action::usageError, {}, std::move(line_.error)};
        return std::move(line_);
    }

private:
    static bool isOption(std::string_view arg) {
#ifdef _WIN32
        if (arg == "/?") return true;
#endif
        // A lone "-" is too short to be an option and stays a path (standard input).
        return arg.size() >= 2 && arg[0] == '-';
    }

    void parseLong(std::string_view body) {
        // Splits at the first "=": "--exclude=a=b" gives the name exclude and the value "a=b";
        // with no "=", npos keeps the whole body as the name.
        const std::size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        if (const Valued* option = findByName<Valued>(kValued, name)) {
            if (equals != std::string_view::npos)
                applyValue(*option, body.substr(equals + 1));
            else
                takeNextValue(*option);
        } else if (const Flag* flag = findByName<Flag>(kFlags, name)) {
            if (equals != std::string_view::npos)
                fail("--" + std::string(name) + " takes no value");
            else
                flag->apply(line_);
        } else {
            // The reason names the option without its value.
            fail("unknown option '--" + std::string(body.substr(0, equals)) + "'");
        }
    }

    void parseShort(std::string_view arg) {
#ifdef _WIN32
        if (arg == "/?") {
            request(line_, Action::help);
            return;
        }
#endif
        // Letters apply in turn, so "-rb" is -r then -b; a valued letter ends the bundle and takes
        // the rest as its value, so "-j4r" gives -j the value "4r".
        for (std::size_t at = 1; at < arg.size(); ++at) {
            if (const Valued* option = findByLetter<Valued>(kValued, arg[at])) {
                if (at + 1 < arg.size())
                    applyValue(*option, arg.substr(at + 1));
                else
                    takeNextValue(*option);
                return;
            }
            // Letter 0 marks a flag without a short form; this check keeps a 0 byte from ever
            // selecting one.
            const Flag* flag = arg[at] != 0 ? findByLetter<Flag>(kFlags, arg[at]) : nullptr;
            if (!flag) {
                fail("unknown option '-" + std::string(1, arg[at]) + "'");
                return;
            }
            flag->apply(line_);
        }
    }

    void takeNextValue(const Valued& option) {
        // A valued option that is last on the line has no value to take.
        if (next_ + 1 < args_.size())
            applyValue(option, args_[++next_]);
        else
            fail(needs(option));
    }

    void applyValue(const Valued& option, std::string_view value) {
        if (!option.apply(value, line_.options, maxJobs_)) fail(needs(option));
    }

    std::string needs(const Valued& option) const {
        // -j speaks of its range: maxJobs 16 gives "-j needs a whole number from 1 to 16", even
        // when it was given as --jobs.
        if (option.letter == 'j') return "-j needs a whole number from 1 to " + std::to_string(maxJobs_);
        return "--" + std::string(option.name) + " needs " + std::string(option.needs);
    }

    void checkCombination() {
        const Options& options = line_.options;
        // -n is checked first, so its fault is reported before a standard-input clash.
        if (options.dryRun && !options.rename) return fail("-n needs --rename");
        // Standard input is read once, to its end: it can't be two things.
        const auto dashes = std::count(options.paths.begin(), options.paths.end(), "-");
        // A nullopt file name compares unequal to "-" and so counts 0; "- --files0-from -" counts
        // 2 and fails.
        if (dashes + (options.filesFrom == "-") + (options.files0From == "-") > 1)
            return fail("standard input can be read only once");
        // Help, version and the rules need no path.
        if (line_.action != Action::examine) return;
        // A file given to --files-from or --files0-from stands in for paths on the command line.
        if (options.paths.empty() && !options.filesFrom && !options.files0From) fail("no path given");
    }

    void fail(std::string reason) { line_.error = std::move(reason); }

    std::span<const char* const> args_;
    unsigned maxJobs_;
    std::size_t next_ = 0;
    CommandLine line_;
};

}  // namespace

// Four jobs a processor, at least 8 and at most 64: 1 processor gives 8, 6 give 24, 32 give 64.
unsigned maxJobsFor(unsigned processors) { return std::clamp(processors * 4, 8U, kJobsCeiling); }

CommandLine parseCommandLine(std::span<const char* const> args, unsigned maxJobs) {
    // A maxJobs of 0 becomes 1 and one above 64 becomes 64, so the range -j accepts is never
    // empty.
    return Parser(args, std::clamp(maxJobs, 1U, kJobsCeiling)).parse();
}

std::string usageErrorText(const CommandLine& line) {
    std::string text = "realsuffix-cli: ";
    // An empty reason still gives a line, "bad command line".
    text += line.error.empty() ? std::string_view("bad command line") : std::string_view(line.error);
    text += '\n';
    text += kUsageLine;
    return text;
}

// The full --help text; nothing ties it to the option tables, so a new option has to be added to
// both.
const std::string_view kHelpText =
    "usage: realsuffix-cli [OPTIONS] PATH...\n"
    "Prints the real suffix of each file, told from its bytes: one line PATH: RESULT per file.\n"
    "A PATH of - reads standard input to its end.\n"
    "\n"
    "Input:\n"
    "  -r, --recursive       walk folders and examine every regular file beneath them\n"
    "                        (symbolic links inside them are neither followed nor listed;\n"
    "                        a symbolic link given as an argument names the file it points to)\n"
    "      --max-depth N     with -r: go at most N folders down (0: the arguments themselves)\n"
    "  -x, --one-file-system with -r: don't enter a folder on another file system\n"
    "      --exclude GLOB    with -r: a name matching GLOB (* ? [...]) is neither examined\n"
    "                        nor entered; may be given many times\n"
    "      --files-from FILE   examine the paths FILE holds, one a line (- : standard input)\n"
    "      --files0-from FILE  the same, each path ended by a NUL byte\n"
    "                        (paths on the command line come first)\n"
    "\n"
    "Output:\n"
    "  -b, --brief           print the result alone\n"
    "      --why             tell which rule decided, with its signature and position\n"
    "      --misnamed        only the files --rename would rename (errors still on stderr)\n"
    "  -0, --null            put a NUL byte after every path in place of the separator\n"
    "                        after it: \"PATH\\0RESULT\\n\" for a file (\"RESULT\\n\" with -b),\n"
    "                        \"PATH\\0NEWPATH\\0\" for a rename, done or (with -n) foreseen;\n"
    "                        errors stay text lines on stderr\n"
    "      --json            JSON Lines, UTF-8: one object a line, for a file\n"
    "                        {\"path\":P,\"result\":R,\"rule\":N,\"signature\":S,\"position\":N}\n"
    "                        (rule 0, signature \"\" and position 0 when no rule matched;\n"
    "                        \"reason\":R after them when it couldn't be read), for a rename\n"
    "                        {\"from\":P,\"to\":P,\"done\":true}, or \"done\":false with\n"
    "                        \"reason\":R when it failed; with -n \"done\":false, and the\n"
    "                        reason only when it would fail; a name that isn't UTF-8 comes\n"
    "                        as base64 bytes under \"path_base64\", \"from_base64\" or\n"
    "                        \"to_base64\"; errors stay text lines on stderr\n"
    "\n"
    "Renaming:\n"
    "      --rename          append the result to each name that doesn't end with it yet;\n"
    "                        an existing file or folder is never replaced;\n"
    "                        a symbolic link given as an argument is itself renamed, after\n"
    "                        the content of the file it points to, which keeps its name\n"
    "  -n, --dry-run         with --rename: print what would be renamed, change nothing\n"
    "\n"
    "Other:\n"
    "  -j, --jobs N          examine N files at once (default: one per processor); a large\n"
    "                        file given as a path is read on N threads\n"
    "      --rules           print the chain of rules and exit\n"
    "  -h, --help            print this help and exit\n"
    "  -V, --version         print the version and exit\n"
    "      --                what follows is a path, even if it starts with -\n"
    "\n"
    "Lines come in a fixed order whatever -j: the arguments in turn, a folder's entries in\n"
    "byte order of their names. A path that can't be examined still gets its line, with the\n"
    "result for unknown content, and a reason on stderr. Exit status: 0 when every path was\n"
    "examined and every rename done, 1 otherwise, 2 for a bad command line.\n";

}  // namespace realsuffix::cli
