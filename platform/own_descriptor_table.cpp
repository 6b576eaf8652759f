#include "platform/own_descriptor_table.h"

#if defined(__linux__)
#include <cerrno>
#include <sched.h>
#include <sys/pidfd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace realsuffix {

#if defined(__linux__)

namespace {

// A copy of the descriptor `descriptor` of the table of `process` in the
// calling thread's table, or -1 with errno set.
int copyDescriptor(int process, int descriptor) { return pidfd_getfd(process, descriptor, 0); }

// Tries the calls a worker needs, on the shared table, and leaves nothing
// open: a container's filter may refuse any of them.
bool copyingWorks() {
    const UniqueResource<NativeFilePolicy> process(pidfd_open(getpid(), 0));
    if (!process) return false;
    const UniqueResource<NativeFilePolicy> copy(
        copyDescriptor(static_cast<int>(process.get()), static_cast<int>(process.get())));
    return static_cast<bool>(copy);
}

}  // namespace

bool OwnDescriptorTable::available() {
    static const bool works = copyingWorks();
    return works;
}

bool OwnDescriptorTable::enter() {
    if (entered_ || unshare(CLONE_FILES) != 0) return false;
    entered_ = true;
    // Opened in the new table, so that the shared one keeps nothing of it.
    process_.reset(pidfd_open(getpid(), 0));
    return true;
}

ReadOnlyFile OwnDescriptorTable::openFile(const std::shared_ptr<const OpenFolder>& folder, const char* name) {
    if (!entered_) return folder->openFile(name);
    // The same control block: the same folder, never one made since at the
    // same address.
    const bool sameFolder = !copied_.owner_before(folder) && !folder.owner_before(copied_);
    if (!sameFolder) {
        copy_ = {};
        copied_.reset();
        if (!process_) return ReadOnlyFile::refused(OpenFailure::otherError, EBADF);
        OpenFolder copy;
        copy.descriptor_.reset(
            copyDescriptor(static_cast<int>(process_.get()), static_cast<int>(folder->descriptor_.get())));
        if (!copy.isOpen()) return ReadOnlyFile::refused(OpenFailure::otherError, errno);
        // The number names the folder in the table the walk uses; should a
        // thread of another table have opened it, the copy would be some
        // other file.
        struct stat status {};
        if (fstat(static_cast<int>(copy.descriptor_.get()), &status) != 0)
            return ReadOnlyFile::refused(OpenFailure::otherError, errno);
        copy.identity_ = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
        if (copy.identity_ != folder->identity()) return ReadOnlyFile::refused(OpenFailure::otherError, EBADF);
        copy_ = std::move(copy);
        copied_ = folder;
    }
    return copy_.openFile(name);
}

#else

bool OwnDescriptorTable::available() { return false; }
bool OwnDescriptorTable::enter() { return false; }
ReadOnlyFile OwnDescriptorTable::openFile(const std::shared_ptr<const OpenFolder>& folder, const char* name) {
    return folder->openFile(name);
}

#endif

}  // namespace realsuffix
