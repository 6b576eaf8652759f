// realsuffix-cli [OPTIONS] PATH...: prints the real suffix of each file, one
// line per file, "PATH: RESULT", in a fixed order (see --help).
#include <cstdio>
#include <string>
#include <thread>

#include "cli/folder_walk.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/parallel_examine.h"
#include "cli/rename_plan.h"
#include "platform/file_rename.h"
#include "realsuffix_version.h"

namespace realsuffix::cli {
namespace {

void write(std::FILE* stream, std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stream); }

unsigned processorCount() {
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : count;
}

// Prints each outcome as it comes, renames where asked, and remembers
// whether anything failed.
class Reporter {
public:
    explicit Reporter(const Options& options) : options_(options) {}

    void report(const WalkItem& item, const FileDetection& outcome) {
        line_.clear();
        if (item.listFailure != OpenFailure::none) {
            // A folder beneath an argument that couldn't be listed: no file,
            // so no result line.
            failed(item.path, reasonText(item.listFailure));
            return;
        }
        appendResultLine(line_, item.path, outcome, {options_.brief, options_.why});
        write(stdout, line_);
        if (!wasExamined(outcome)) {
            failed(item.path, notReadReason(outcome));
            return;
        }
        if (options_.rename) renameIfNeeded(item.path, outcome.detection.result);
    }

    bool anyFailed() const { return anyFailed_; }

private:
    void renameIfNeeded(const std::string& path, std::string_view result) {
        const std::optional<std::string> newPath = renamedPath(path, result, displayText(result));
        if (!newPath) return;
        if (!options_.dryRun) {
            const RenameOutcome outcome = renameWithoutReplacing(path.c_str(), newPath->c_str());
            if (outcome != RenameOutcome::renamed) {
                failed(path, reasonText(outcome));
                return;
            }
        }
        line_.clear();
        appendRenameLine(line_, path, *newPath);
        write(stdout, line_);
    }

    void failed(std::string_view path, std::string_view reason) {
        anyFailed_ = true;
        line_.clear();
        appendErrorLine(line_, path, reason);
        write(stderr, line_);
    }

    const Options& options_;
    std::string line_;
    bool anyFailed_ = false;
};

// Without -r there is one file per path: more threads than paths would only
// cost their start.
unsigned jobsFor(const Options& options) {
    const unsigned jobs = options.jobs != 0 ? options.jobs : processorCount();
    if (options.recursive || options.paths.size() >= jobs) return jobs;
    return static_cast<unsigned>(options.paths.size());
}

int examinePaths(const Options& options) {
    Reporter reporter(options);
    examineInOrder(
        jobsFor(options), [&](const WalkVisitor& visit) { walkArguments(options.paths, options.recursive, visit); },
        [&](const WalkItem& item, const FileDetection& outcome) { reporter.report(item, outcome); });
    const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    return reporter.anyFailed() || !written ? 1 : 0;
}

int run(const CommandLine& line) {
    switch (line.action) {
    case Action::help: write(stdout, kHelpText); break;
    case Action::version:
        write(stdout, "realsuffix-cli ");
        write(stdout, kVersion);
        write(stdout, "\n");
        break;
    case Action::listRules: write(stdout, rulesListing()); break;
    case Action::usageError: write(stderr, kUsageLine); return 2;
    case Action::examine: return examinePaths(line.options);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace
}  // namespace realsuffix::cli

int main(int argc, char** argv) {
    // Whole lines in large writes; errors go out at once.
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    const std::span<const char* const> args(argv + (argc > 0 ? 1 : 0),
                                            argc > 0 ? static_cast<std::size_t>(argc - 1) : 0);
    return realsuffix::cli::run(realsuffix::cli::parseCommandLine(args));
}
