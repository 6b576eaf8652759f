/*
 * Reads standard input or a named file through POSIX descriptors. open takes the descriptor first,
 * then uses fstat to turn away folders. read asks for at most 1 GiB per call and loops over ::read
 * until it gets an answer other than an interrupted call.
 */
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/input_stream.h"

namespace realsuffix {
InputStream InputStream::standardInput() { return {STDIN_FILENO, false}; }

InputStream InputStream::open(const char* path) {
    if (path == nullptr || path[0] == '\0') return InputStream(OpenFailure::noSuchFile);
    // O_NOCTTY: a terminal named here never becomes ours.
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return InputStream(openFailureOf(errno));
    // The stream owns the descriptor before the checks below, so each early return closes it when
    // stream is destroyed.
    InputStream stream(descriptor, true);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return InputStream(openFailureOf(errno));
    if (S_ISDIR(status.st_mode)) return InputStream(OpenFailure::isFolder);
    return stream;
}

std::optional<std::size_t> InputStream::read(char* dest, std::size_t capacity) {
    if (!isOpen()) return std::nullopt;
    // One read asks for at most 1 GiB, as some systems refuse more.
    const std::size_t ask = std::min<std::size_t>(capacity, std::size_t{1} << 30);
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), dest, ask);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return std::nullopt;
    }
}

}  // namespace realsuffix
