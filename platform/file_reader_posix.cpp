#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/file_reader.h"

namespace realsuffix {
namespace {

// Files smaller than this are read in one or two reads; the read-ahead hint
// would only cost a system call.
constexpr off_t kSequentialHintBytes = off_t{256} * 1024;

}  // namespace

OpenFailure openFailureOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return OpenFailure::noSuchFile;
    case EACCES:
    case EPERM: return OpenFailure::permissionDenied;
    case EISDIR: return OpenFailure::isFolder;
    case ENXIO:  // a FIFO or socket without its other end
    case ENODEV: return OpenFailure::notRegularFile;
    case ETXTBSY:
    case EBUSY: return OpenFailure::inUse;
    default: return OpenFailure::otherError;
    }
}

void NativeFilePolicy::release(Handle handle) { ::close(static_cast<int>(handle)); }

ReadOnlyFile ReadOnlyFile::open(const char* path) { return openAt(AT_FDCWD, path, true); }

ReadOnlyFile ReadOnlyFile::openAt(int folder, const char* name, bool followLink) {
    if (name == nullptr || name[0] == '\0') return ReadOnlyFile(OpenFailure::noSuchFile);
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of
    // waiting for one; O_NOCTTY: a terminal never becomes ours. POSIX has no
    // share modes, so writers can't be shut out here.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLink ? 0 : O_NOFOLLOW);
    const int descriptor = ::openat(folder, name, flags);
    if (descriptor < 0) {
        const int error = errno;
        // O_NOFOLLOW answers ELOOP for a symbolic link: it is simply not a
        // regular file.
        if (!followLink && error == ELOOP) return ReadOnlyFile(OpenFailure::notRegularFile);
        return ReadOnlyFile(openFailureOf(error), error);
    }
    ReadOnlyFile file(descriptor, 0);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return ReadOnlyFile(openFailureOf(errno), errno);
    if (S_ISDIR(status.st_mode)) return ReadOnlyFile(OpenFailure::isFolder);
    // Devices such as /dev/zero never end, and a FIFO or socket waits for its
    // writer: only a regular file is read.
    if (!S_ISREG(status.st_mode)) return ReadOnlyFile(OpenFailure::notRegularFile);
    // O_NONBLOCK stays: a regular file's reads ignore it, and the one call to
    // clear it is saved. The few file systems that answer EAGAIN (FUSE,
    // network ones) get it cleared then (see read).
    if (status.st_size >= kSequentialHintBytes) posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    file.remaining_ = static_cast<std::uint64_t>(status.st_size);
    file.sizeAtOpen_ = file.remaining_;
    file.mayHaveHoles_ = static_cast<std::uint64_t>(status.st_blocks) * 512 < file.remaining_;
    return file;
}

std::optional<std::size_t> ReadOnlyFile::read(char* dest, std::size_t capacity) {
    if (!isOpen()) return std::nullopt;
    // At the size of the file when it was opened the content ends, without
    // asking the system: a small file takes one read.
    const std::size_t ask = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, remaining_));
    if (ask == 0) return 0;
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_.get()), dest, ask);
        if (got >= 0) {
            remaining_ -= static_cast<std::uint64_t>(got);
            // A file that shrank ends where its bytes do.
            if (got == 0) remaining_ = 0;
            return static_cast<std::size_t>(got);
        }
        if (errno == EAGAIN) {
            // Reads block as usual once O_NONBLOCK is gone.
            const int descriptor = static_cast<int>(handle_.get());
            if (::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) return std::nullopt;
            continue;
        }
        if (errno != EINTR) return std::nullopt;
    }
}

std::uint64_t ReadOnlyFile::skipHole() {
    if (!isOpen() || remaining_ == 0) return 0;
    const int descriptor = static_cast<int>(handle_.get());
    const off_t here = ::lseek(descriptor, 0, SEEK_CUR);
    if (here < 0) return 0;
    const off_t data = ::lseek(descriptor, here, SEEK_DATA);
    if (data < 0) {
        // ENXIO: no data from here on, the rest is one hole. Any other
        // answer (EINVAL where SEEK_DATA is unknown) tells nothing.
        if (errno != ENXIO) return 0;
        const std::uint64_t skipped = remaining_;
        remaining_ = 0;
        return skipped;
    }
    // SEEK_DATA has already put the position at the data.
    const std::uint64_t hole = static_cast<std::uint64_t>(data - here);
    if (hole <= remaining_) {
        remaining_ -= hole;
        return hole;
    }
    const std::uint64_t skipped = remaining_;
    remaining_ = 0;
    return skipped;
}

}  // namespace realsuffix
