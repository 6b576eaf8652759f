#include "platform/own_descriptor_table.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/pidfd.h>
#include <unistd.h>
#endif

namespace realsuffix {

#if defined(__linux__)

namespace {

// A copy of the descriptor `descriptor` of the table of `process` in the
// calling thread's table, or -1.
int copyDescriptor(int process, int descriptor) { return pidfd_getfd(process, descriptor, 0); }

}  // namespace

OwnTables::OwnTables() {
    process_.reset(pidfd_open(getpid(), 0));
    if (!process_) return;
    // A container's filter may allow the handle and refuse the copy.
    const UniqueResource<NativeFilePolicy> copy(
        copyDescriptor(static_cast<int>(process_.get()), static_cast<int>(process_.get())));
    if (!copy) process_.reset();
}

bool OwnDescriptorTable::enter(const OwnTables& tables) {
    if (entered_ || !tables.available() || unshare(CLONE_FILES) != 0) return false;
    entered_ = true;
    // This table's copy of the handle, closed with this object.
    process_.reset(tables.process_.get());
    return true;
}

std::optional<ReadOnlyFile> OwnDescriptorTable::openFile(const std::shared_ptr<const OpenFolder>& folder,
                                                         const char* name) {
    if (!entered_) return folder->openFile(name);
    // The same control block: the same folder, never one made since at the
    // same address.
    const bool sameFolder = !copied_.owner_before(folder) && !folder.owner_before(copied_);
    if (!sameFolder) {
        copy_ = {};
        copied_.reset();
        OpenFolder copy;
        copy.descriptor_.reset(
            copyDescriptor(static_cast<int>(process_.get()), static_cast<int>(folder->descriptor_.get())));
        if (!copy.isOpen()) return std::nullopt;
        // The number names the folder in the table the walk uses; should a
        // thread of another table have opened it, the copy would be some
        // other file.
        if (!copy.learnIdentity() || copy.identity() != folder->identity()) return std::nullopt;
        copy_ = std::move(copy);
        copied_ = folder;
    }
    return copy_.openFile(name);
}

#else

OwnTables::OwnTables() = default;
bool OwnDescriptorTable::enter(const OwnTables&) { return false; }
std::optional<ReadOnlyFile> OwnDescriptorTable::openFile(const std::shared_ptr<const OpenFolder>& folder,
                                                         const char* name) {
    return folder->openFile(name);
}

#endif

}  // namespace realsuffix
