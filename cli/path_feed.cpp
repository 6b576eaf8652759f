#include "cli/path_feed.h"

#include <string>

#include "cli/output.h"
#include "cli/path_list.h"
#include "detect/parallel_scan.h"
#include "detect/stream_detection.h"
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace realsuffix::cli {
namespace {

// Marks an item for the printing thread; the failure keeps workers from
// opening anything for it.
WalkItem printerItem(std::string path, ItemRole role, std::string detail = {}) {
    WalkItem item;
    item.path = std::move(path);
    item.role = role;
    item.detail = std::move(detail);
    item.failure = {OpenFailure::otherError, 0};
    return item;
}

// True when the file `path` names is large enough to be split: a hint only,
// taken before the file is opened (what is opened later decides the scan).
bool worthSplitting([[maybe_unused]] const std::string& path, [[maybe_unused]] unsigned threads) {
#ifdef _WIN32
    // Positioned reads from several threads pay only on POSIX here.
    return false;
#else
    struct stat status {};
    return threads > 1 && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           partCount(static_cast<std::uint64_t>(status.st_size), threads) > 1;
#endif
}

std::string recordReason(const PathRecord& record) {
    std::string reason = "record " + std::to_string(record.number) + ": ";
    switch (record.status) {
    case PathRecord::Status::tooLong: return reason + "longer than " + std::to_string(kMaxListedPathBytes) + " bytes";
    case PathRecord::Status::holdsNul: return reason + "holds a NUL byte";
    case PathRecord::Status::readError: return reason + std::string(kReadErrorReason);
    case PathRecord::Status::path:
    case PathRecord::Status::end: break;
    }
    return reason;
}

class Feed {
public:
    Feed(const WalkControls& controls, unsigned splitThreads, const WalkVisitor& visit)
        : visit_(visit),
          splitThreads_(splitThreads),
          passOn_([this](WalkItem&& item) { pass(std::move(item)); }),
          walk_(controls, passOn_) {}

    void argument(std::string_view path) {
        if (path == "-") {
            visit_(printerItem("-", ItemRole::standardInput));
            return;
        }
        walk_.walk(std::string(path));
    }

    void list(std::string_view name, PathListFormat format) {
        InputStream stream = name == "-" ? InputStream::standardInput() : InputStream::open(std::string(name).c_str());
        if (!stream.isOpen()) {
            visit_(printerItem(std::string(name), ItemRole::refusedRecord, std::string(reasonText(stream.failure()))));
            return;
        }
        StreamSource source(stream);
        PathListReader reader(source, format);
        for (;;) {
            PathRecord record = reader.next();
            if (record.status == PathRecord::Status::end) return;
            if (record.status != PathRecord::Status::path) {
                visit_(printerItem(std::string(name), ItemRole::refusedRecord, recordReason(record)));
                if (record.status == PathRecord::Status::readError) return;
                continue;
            }
            walk_.walk(std::move(record.path));
        }
    }

private:
    // An argument that is a file, not found by a walk, may be large enough
    // to be scanned on all the threads.
    void pass(WalkItem&& item) {
        if (!item.folder && item.failure.kind == OpenFailure::none && worthSplitting(item.path, splitThreads_)) {
            visit_(printerItem(std::move(item.path), ItemRole::wholeFile));
            return;
        }
        visit_(std::move(item));
    }

    const WalkVisitor& visit_;
    unsigned splitThreads_;
    WalkVisitor passOn_;  // the walk keeps a reference to it
    ArgumentWalk walk_;
};

}  // namespace

void feedPaths(const Options& options, const WalkControls& controls, unsigned splitThreads, const WalkVisitor& visit) {
    Feed feed(controls, splitThreads, visit);
    for (std::string_view path : options.paths) feed.argument(path);
    if (options.filesFrom) feed.list(*options.filesFrom, PathListFormat::lines);
    if (options.files0From) feed.list(*options.files0From, PathListFormat::nulTerminated);
}

}  // namespace realsuffix::cli
