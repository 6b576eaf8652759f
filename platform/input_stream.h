// Reading any stream front to back: standard input, or a named file that may
// be a pipe or a terminal. For what a user hands the command line on
// purpose ("-", a path list); files found by a walk go through ReadOnlyFile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/file_reader.h"

namespace realsuffix {

class InputStream {
public:
    // The process's standard input, read to its end and never closed here.
    static InputStream standardInput();

    // Opens the file named by the ANSI `path` for reading. A pipe or a
    // terminal is read as it comes (an open of a FIFO waits for its writer);
    // a folder is refused. On failure the result is closed and failure()
    // tells why.
    static InputStream open(const char* path);

    bool isOpen() const { return handle_ != NativeFilePolicy::invalid(); }
    OpenFailure failure() const { return failure_; }

    // Up to `capacity` bytes: how many came, 0 at the end, nothing on a read
    // error. A read cut short by a signal is taken up again.
    std::optional<std::size_t> read(char* dest, std::size_t capacity);

private:
    InputStream(std::intptr_t handle, bool owned) : handle_(handle) {
        if (owned) owner_.reset(handle);
    }
    explicit InputStream(OpenFailure failure) : failure_(failure) {}

    std::intptr_t handle_ = NativeFilePolicy::invalid();
    UniqueResource<NativeFilePolicy> owner_;  // empty for standard input, which isn't ours to close
    OpenFailure failure_ = OpenFailure::none;
};

}  // namespace realsuffix
