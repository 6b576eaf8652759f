// realsuffix-cli [OPTIONS] PATH...: prints the real suffix of each file, one
// line per file, "PATH: RESULT", in a fixed order (see --help).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/arguments.h"
#include "cli/console.h"
#include "cli/folder_walk.h"
#include "cli/options.h"
#include "cli/out_of_memory.h"
#include "cli/output.h"
#include "cli/parallel_examine.h"
#include "cli/rename_plan.h"
#include "platform/open_folder.h"
#include "realsuffix_version.h"

namespace realsuffix::cli {
namespace {

// Every line goes out whole and is checked: a write that fails (a full disk,
// a reader gone while SIGPIPE is ignored) stops the run at once with the
// reason, instead of walking on with nobody told.
[[noreturn]] void writeFailed(int error) {
    std::fputs("realsuffix-cli: write error: ", stderr);
    std::fputs(std::strerror(error), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void write(std::FILE* stream, std::string_view bytes) {
    if (!writeText(stream, bytes)) writeFailed(errno);
}

void flush(std::FILE* stream) {
    if (std::fflush(stream) != 0) writeFailed(errno);
}

// An error line goes after every result line before it, on a terminal or a
// file shared by both streams.
void writeError(std::string_view line) {
    flush(stdout);
    write(stderr, line);
}

unsigned processorCount() {
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : count;
}

bool isTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

// Prints each outcome as it comes, renames where asked, and remembers
// whether anything failed.
class Reporter {
public:
    explicit Reporter(const Options& options) : options_(options) {}

    void report(const WalkItem& item, const FileDetection& outcome) {
        line_.clear();
        if (item.failure.kind != OpenFailure::none) {
            // Something beneath an argument that couldn't be reached: no
            // file, so no result line.
            failed(item.path, reasonText(item.failure.kind, item.failure.error, words_));
            return;
        }
        appendResultLine(line_, item.path, outcome, {options_.brief, options_.why});
        write(stdout, line_);
        if (!wasExamined(outcome)) {
            failed(item.path, notReadReason(outcome, words_));
            return;
        }
        if (options_.rename) renameIfNeeded(item, outcome.detection.result);
    }

    bool anyFailed() const { return anyFailed_; }

private:
    void renameIfNeeded(const WalkItem& item, std::string_view result) {
        const std::optional<std::string> newPath = renamedPath(item.path, result, displayText(result));
        if (!newPath) return;
        const char* newName = newPath->c_str() + item.nameOffset;
        if (options_.dryRun) {
            const RenameResult foreseen = item.folder ? item.folder->foreseeRename(item.name(), newName)
                                                      : foreseeArgumentRename(item.path, *newPath);
            line_.clear();
            if (foreseen.outcome == RenameOutcome::renamed) {
                appendForeseenRenameLine(line_, item.path, *newPath);
                write(stdout, line_);
            } else {
                anyFailed_ = true;
                appendForeseenFailureLine(line_, item.path, *newPath, reasonText(foreseen, words_));
                writeError(line_);
            }
            return;
        }
        const RenameResult renamed =
            item.folder ? item.folder->rename(item.name(), newName) : renameArgument(item.path, *newPath);
        if (renamed.outcome != RenameOutcome::renamed) {
            failed(item.path, reasonText(renamed, words_));
            return;
        }
        line_.clear();
        appendRenameLine(line_, item.path, *newPath);
        write(stdout, line_);
        // The record of each rename is out before the next one starts, so a
        // run cut short leaves the truth about what it changed.
        flush(stdout);
    }

    void failed(std::string_view path, std::string_view reason) {
        anyFailed_ = true;
        line_.clear();
        appendErrorLine(line_, path, reason);
        writeError(line_);
    }

    const Options& options_;
    std::string line_;
    std::string words_;
    bool anyFailed_ = false;
};

// More threads than one process can use only cost their start.
constexpr unsigned kMostJobs = 64;

// Without -r there is one file per path: more threads than paths would only
// cost their start.
unsigned jobsFor(const Options& options) {
    const unsigned jobs = std::min(options.jobs != 0 ? options.jobs : processorCount(), kMostJobs);
    if (options.recursive || options.paths.size() >= jobs) return jobs;
    return static_cast<unsigned>(options.paths.size());
}

int examinePaths(const Options& options) {
    Reporter reporter(options);
    const unsigned jobs = jobsFor(options);
    WalkControls controls = walkControlsFor(options, jobs);
    examineInOrder(
        jobs,
        [&](const WalkVisitor& visit, const std::function<void()>& makeRoom) {
            controls.beforeWaitingForFolders = makeRoom;
            walkArguments(options.paths, controls, visit);
        },
        [&](const WalkItem& item, const FileDetection& outcome) { reporter.report(item, outcome); });
    flush(stdout);
    return reporter.anyFailed() ? 1 : 0;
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
    flush(stdout);
    return 0;
}

}  // namespace
}  // namespace realsuffix::cli

int main(int argc, char** argv) {
    realsuffix::cli::installOutOfMemoryHandler();
    // On a terminal each line shows as it is made; elsewhere whole lines go
    // out in large writes (rename lines are flushed one by one all the same).
    static char outputBuffer[1 << 16];
    const bool terminal = realsuffix::cli::isTerminal(stdout);
    std::setvbuf(stdout, outputBuffer, terminal ? _IOLBF : _IOFBF, sizeof outputBuffer);
    const std::vector<std::string> arguments = realsuffix::cli::programArguments(argc, argv);
    std::vector<const char*> args;
    for (const std::string& argument : arguments) args.push_back(argument.c_str());
    realsuffix::cli::CommandLine line = realsuffix::cli::parseCommandLine(args);
    // Windows programs expand their own wildcards; the paths stay owned here.
    const std::vector<std::string> paths = realsuffix::cli::expandWildcards(line.options.paths);
    line.options.paths.assign(paths.begin(), paths.end());
    return realsuffix::cli::run(line);
}
