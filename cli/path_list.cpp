/*
 * Splits a byte source into path records through a fixed buffer: fill refills it and marks the
 * source finished or failed, and next gathers bytes up to each terminator across refills. Once
 * finished or failed, fill reads no more, so next keeps returning end or readError.
 */
#include "cli/path_list.h"

#include <algorithm>

namespace realsuffix::cli {

bool PathListReader::fill() {
    if (finished_ || failed_) return false;
    const std::optional<std::size_t> got = source_.read(buffer_.data(), buffer_.size());
    begin_ = 0;
    end_ = got.value_or(0);
    if (!got) failed_ = true;
    if (got && *got == 0) finished_ = true;
    return end_ != 0;
}

PathRecord PathListReader::next() {
    const char terminator = format_ == PathListFormat::lines ? '\n' : '\0';
    PathRecord record;
    bool sawAny = false;
    bool sawNul = false;
    for (;;) {
        if (begin_ == end_ && !fill()) {
            // Numbered as the record that could not be read.
            if (failed_) return {PathRecord::Status::readError, {}, count_ + 1};
            // The end: a last record without its terminator still counts.
            if (!sawAny) return {PathRecord::Status::end, {}, count_};
            break;
        }
        sawAny = true;
        const char* from = buffer_.data() + begin_;
        const char* to = buffer_.data() + end_;
        const char* stop = std::find(from, to, terminator);
        // At most one byte past the limit is kept: with 65537 bytes held, room is 0, so the rest
        // is skipped while the search for the terminator goes on.
        const std::size_t room = kMaxListedPathBytes + 1 - std::min(record.path.size(), kMaxListedPathBytes + 1);
        const std::size_t keep = std::min(static_cast<std::size_t>(stop - from), room);
        if (terminator != '\0' && std::find(from, stop, '\0') != stop) sawNul = true;
        record.path.append(from, keep);
        begin_ += static_cast<std::size_t>(stop - from);
        if (stop != to) {
            ++begin_;  // past the terminator
            break;
        }
    }
    record.number = ++count_;
#ifdef _WIN32
    // Lists written on Windows end their lines with CR LF; no name there
    // holds a CR.
    if (format_ == PathListFormat::lines && record.path.ends_with('\r')) record.path.pop_back();
#endif
    // An overlong line that also holds a NUL is reported as tooLong.
    if (record.path.size() > kMaxListedPathBytes) {
        record.path.resize(kMaxListedPathBytes);
        record.status = PathRecord::Status::tooLong;
    } else {
        record.status = sawNul ? PathRecord::Status::holdsNul : PathRecord::Status::path;
    }
    return record;
}

}  // namespace realsuffix::cli
