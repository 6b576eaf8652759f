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
#include "cli/json_records.h"
#include "cli/misnamed.h"
#include "cli/null_records.h"
#include "cli/options.h"
#include "cli/out_of_memory.h"
#include "cli/output.h"
#include "cli/parallel_examine.h"
#include "cli/path_feed.h"
#include "cli/rename_plan.h"
#include "detect/parallel_file_detection.h"
#include "detect/stream_detection.h"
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

// Text for people: on Windows it goes out in the console's code page.
void write(std::FILE* stream, std::string_view text) {
    if (!writeText(stream, text)) writeFailed(errno);
}

// Bytes for programs, unchanged on every platform: JSON Lines are UTF-8.
void writeBytes(std::FILE* stream, std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) writeFailed(errno);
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

// Asked once: each asking reads a file of the system's.
unsigned processorCount() {
    static const unsigned count = std::max(std::thread::hardware_concurrency(), 1U);
    return count;
}

bool isTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

// Prints each outcome as it comes, in the format asked for, renames where
// asked, and remembers whether anything failed. Errors go to stderr as text
// lines in every format.
class Reporter {
public:
    Reporter(const Options& options, unsigned splitThreads) : options_(options), splitThreads_(splitThreads) {}

    void report(const WalkItem& item, const FileDetection& outcome) {
        switch (item.role) {
        case ItemRole::standardInput: {
            const FileDetection input = detectStandardInput(scanBuffer_);
            show(item, input);
            return;
        }
        case ItemRole::wholeFile: {
            const FileDetection whole = detectWholeFile(item.path);
            show(item, whole);
            return;
        }
        case ItemRole::refusedRecord: failed(item.path, item.detail); return;
        case ItemRole::file: break;
        }
        if (item.failure.kind != OpenFailure::none) {
            // Something beneath an argument that couldn't be reached: no
            // file, so no result line.
            failed(item.path, reasonText(item.failure.kind, item.failure.error, words_));
            return;
        }
        show(item, outcome);
    }

    bool anyFailed() const { return anyFailed_; }

private:
    // The argument opened as any other, its scan split over the threads. A
    // sparse file goes the way that passes over its holes instead.
    FileDetection detectWholeFile(const std::string& path) {
        ReadOnlyFile file = openArgumentFile(path);
#ifndef _WIN32
        if (file.isOpen() && !file.mayHaveHoles())
            return {OpenFailure::none,
                    detectOpenFile(file.nativeHandle(), file.sizeAtOpen(), splitThreads_, scanBuffer_)};
#endif
        return detectFile(std::move(file), scanBuffer_);
    }

    void show(const WalkItem& item, const FileDetection& outcome) {
        const bool examined = wasExamined(outcome);
        // Standard input has no name to rename.
        const bool named = item.role != ItemRole::standardInput;
        if (!options_.misnamedOnly || (named && isMisnamed(item.path, outcome))) {
            line_.clear();
            appendResult(item.path, outcome);
            writeRecord();
        }
        if (!examined) {
            failed(item.path, notReadReason(outcome, words_));
            return;
        }
        if (options_.rename && named) renameIfNeeded(item, outcome.detection.result);
    }

    void appendResult(std::string_view path, const FileDetection& outcome) {
        const LineStyle style{options_.brief, options_.why};
        switch (options_.format) {
        case OutputFormat::lines: appendResultLine(line_, path, outcome, style); return;
        case OutputFormat::nullSeparated: appendNullResultRecord(line_, path, outcome, style); return;
        case OutputFormat::json: appendJsonResult(line_, path, outcome); return;
        }
    }

    // A rename done, or foreseen by -n as it would be done: with -0 both
    // are "PATH\0NEWPATH\0" (the run's own -n tells which).
    void appendRename(std::string_view path, std::string_view newPath, bool foreseen) {
        switch (options_.format) {
        case OutputFormat::lines:
            if (foreseen)
                appendForeseenRenameLine(line_, path, newPath);
            else
                appendRenameLine(line_, path, newPath);
            return;
        case OutputFormat::nullSeparated: appendNullRenameRecord(line_, path, newPath); return;
        case OutputFormat::json: appendJsonRename(line_, path, newPath, {!foreseen, {}}); return;
        }
    }

    // A rename that failed or would fail is an error line on stderr; with
    // --json the rename's object on stdout tells it too.
    void renameFailed(std::string_view path, std::string_view newPath, std::string_view reason, bool foreseen) {
        anyFailed_ = true;
        if (options_.format == OutputFormat::json) {
            line_.clear();
            appendJsonRename(line_, path, newPath, {false, reason});
            writeRecord();
        }
        line_.clear();
        if (foreseen)
            appendForeseenFailureLine(line_, path, newPath, reason);
        else
            appendErrorLine(line_, path, reason);
        writeError(line_);
    }

    void renameIfNeeded(const WalkItem& item, std::string_view result) {
        const std::optional<std::string> newPath = renamedPath(item.path, result, displayText(result));
        if (!newPath) return;
        const char* newName = newPath->c_str() + item.nameOffset;
        const bool foreseen = options_.dryRun;
        RenameResult outcome;
        if (foreseen)
            outcome = item.folder ? item.folder->foreseeRename(item.name(), newName)
                                  : foreseeArgumentRename(item.path, *newPath);
        else
            outcome = item.folder ? item.folder->rename(item.name(), newName) : renameArgument(item.path, *newPath);
        if (outcome.outcome != RenameOutcome::renamed) {
            renameFailed(item.path, *newPath, reasonText(outcome, words_), foreseen);
            return;
        }
        line_.clear();
        appendRename(item.path, *newPath, foreseen);
        writeRecord();
        // The record of each rename is out before the next one starts, so a
        // run cut short leaves the truth about what it changed.
        if (!foreseen) flush(stdout);
    }

    // A record on stdout, in the form its format asks for.
    void writeRecord() {
        if (options_.format == OutputFormat::json)
            writeBytes(stdout, line_);
        else
            write(stdout, line_);
    }

    void failed(std::string_view path, std::string_view reason) {
        anyFailed_ = true;
        line_.clear();
        appendErrorLine(line_, path, reason);
        writeError(line_);
    }

    const Options& options_;
    const unsigned splitThreads_;
    ScanBufferOnce scanBuffer_;
    std::string line_;
    std::string words_;
    bool anyFailed_ = false;
};

// More threads than one process can use only cost their start.
constexpr unsigned kMostJobs = 64;

unsigned threadsAsked(const Options& options) {
    return std::min(options.jobs != 0 ? options.jobs : processorCount(), kMostJobs);
}

// Without -r or a path list there is one file per path: more threads than
// paths would only cost their start.
unsigned jobsFor(const Options& options) {
    const unsigned jobs = threadsAsked(options);
    if (options.recursive || options.filesFrom || options.files0From || options.paths.size() >= jobs) return jobs;
    return static_cast<unsigned>(options.paths.size());
}

int examinePaths(const Options& options) {
    const unsigned splitThreads = threadsAsked(options);
    Reporter reporter(options, splitThreads);
    const unsigned jobs = jobsFor(options);
    WalkControls controls = walkControlsFor(options, jobs);
    examineInOrder(
        jobs,
        [&](const WalkVisitor& visit, const std::function<void()>& makeRoom, const ForeseeFile& foresee) {
            controls.beforeWaitingForFolders = makeRoom;
            controls.foreseeFile = foresee;
            feedPaths(options, controls, splitThreads, visit);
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
    case Action::usageError: write(stderr, usageErrorText(line)); return 2;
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
    args.reserve(arguments.size());
    for (const std::string& argument : arguments) args.push_back(argument.c_str());
    const unsigned maxJobs = realsuffix::cli::maxJobsFor(realsuffix::cli::processorCount());
    realsuffix::cli::CommandLine line = realsuffix::cli::parseCommandLine(args, maxJobs);
    // Windows programs expand their own wildcards; the paths stay owned here.
    const std::vector<std::string> paths = realsuffix::cli::expandWildcards(line.options.paths);
    line.options.paths.assign(paths.begin(), paths.end());
    return realsuffix::cli::run(line);
}
