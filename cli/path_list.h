// The paths of --files-from and --files0-from, read one record at a time, so
// a list of any length costs no more memory than its longest path.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "detect/suffix_detector.h"

namespace realsuffix::cli {

enum class PathListFormat {
    lines,         // one path a line; the last line may lack its newline
    nulTerminated  // each path ended by a NUL byte; the last may lack it
};

// The longest path a list may hold: a longer record is refused (and skipped)
// rather than held in memory.
inline constexpr std::size_t kMaxListedPathBytes = 64 * 1024;

struct PathRecord {
    enum class Status {
        path,       // `path` holds the record; it may be empty: report it like a missing file
        tooLong,    // longer than kMaxListedPathBytes; `path` holds its first bytes
        holdsNul,   // a line with a NUL byte in it, which no path can hold
        readError,  // the list couldn't be read on; no record follows
        end,        // no record follows
    };
    Status status = Status::end;
    std::string path;
    std::size_t number = 0;  // the record's place in the list, from 1
};

class PathListReader {
public:
    // Reads from `source`, which must outlive the reader.
    PathListReader(ByteSource& source, PathListFormat format) : source_(source), format_(format) {}

    // The next record; after end or readError, the same again.
    PathRecord next();

private:
    bool fill();

    ByteSource& source_;
    PathListFormat format_;
    std::array<char, 16 * 1024> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t count_ = 0;
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace realsuffix::cli
