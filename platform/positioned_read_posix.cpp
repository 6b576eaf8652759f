#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/positioned_read.h"

namespace realsuffix {
namespace {

#if defined(__linux__) && defined(RWF_NOWAIT)
// preadv2 with RWF_NOWAIT answers EAGAIN instead of waiting for the disk.
// A kernel or file system without it says so with EOPNOTSUPP (or ENOSYS,
// EINVAL): then nobody can tell, and the bytes count as not cached, so a
// caller stays with plain reads in order.
PositionedRead readIfCached(int descriptor, std::uint64_t offset, char* dest, std::size_t capacity) {
    iovec vector{dest, capacity};
    for (;;) {
        const ssize_t got = ::preadv2(descriptor, &vector, 1, static_cast<off_t>(offset), RWF_NOWAIT);
        if (got >= 0) return {PositionedReadStatus::ok, static_cast<std::size_t>(got)};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)
            return {PositionedReadStatus::notCached, 0};
        return {PositionedReadStatus::failed, 0};
    }
}
#else
PositionedRead readIfCached(int, std::uint64_t, char*, std::size_t) { return {PositionedReadStatus::notCached, 0}; }
#endif

}  // namespace

PositionedRead readAt(std::intptr_t handle, std::uint64_t offset, char* dest, std::size_t capacity, bool onlyIfCached) {
    const int descriptor = static_cast<int>(handle);
    if (onlyIfCached) return readIfCached(descriptor, offset, dest, capacity);
    for (;;) {
        const ssize_t got = ::pread(descriptor, dest, capacity, static_cast<off_t>(offset));
        if (got >= 0) return {PositionedReadStatus::ok, static_cast<std::size_t>(got)};
        if (errno != EINTR) return {PositionedReadStatus::failed, 0};
    }
}

void startReading(std::intptr_t handle, std::uint64_t offset, std::uint64_t length) {
    ::posix_fadvise(static_cast<int>(handle), static_cast<off_t>(offset), static_cast<off_t>(length),
                    POSIX_FADV_WILLNEED);
}

}  // namespace realsuffix
