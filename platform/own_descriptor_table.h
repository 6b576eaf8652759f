// A worker thread's own table of open descriptors. The threads of a process
// share one table: on Linux every open and close takes its lock, and every
// lookup of a name in a folder descriptor the threads share, and every read,
// counts a reference on a shared descriptor. Two threads reading many small
// files wait on each other for that. A worker with a table of its own meets
// none of it; it reaches each folder the walk opens later through a copy of
// the folder's descriptor in its own table, made when its first file comes.
// Elsewhere, and where the system refuses, threads keep the shared table.
#pragma once

#include <memory>
#include <optional>

#include "platform/open_folder.h"

namespace realsuffix {

// What workers copy descriptors with: the process's own handle. Made on a
// thread of the shared table before any worker moves, and kept until they
// have all ended: each worker's table starts as a copy of the shared one and
// finds the handle there, at the same number.
class OwnTables {
public:
    // Empty where the system can't copy descriptors between tables (another
    // system, an older kernel, a container's filter).
    OwnTables();
    bool available() const { return static_cast<bool>(process_); }

private:
    friend class OwnDescriptorTable;
    UniqueResource<NativeFilePolicy> process_;
};

class OwnDescriptorTable {
public:
    OwnDescriptorTable() = default;
    OwnDescriptorTable(const OwnDescriptorTable&) = delete;
    OwnDescriptorTable& operator=(const OwnDescriptorTable&) = delete;

    // Moves the calling thread to a table of its own, a copy of the shared
    // one as it is now; false when it stays on the shared table. Called on the
    // thread that uses this object, before it opens anything. What the
    // shared table holds at that moment stays open in the copy until the
    // thread ends, so workers move before the walk opens anything.
    bool enter(const OwnTables& tables);

    // Opens the regular file `name` in `folder` as OpenFolder::openFile does.
    // In a table of its own, through a copy of the folder's descriptor,
    // checked to be the same folder and kept while that folder's files come;
    // nothing when no copy could be made: a thread of the shared table has
    // to open it then.
    std::optional<ReadOnlyFile> openFile(const std::shared_ptr<const OpenFolder>& folder, const char* name);

private:
    bool entered_ = false;
#if defined(__linux__)
    // The process's handle as this thread's table holds it.
    UniqueResource<NativeFilePolicy> process_;
    // The folder of the copy below; a weak reference, so that a folder let
    // go and another made at the same address are never taken for each
    // other.
    std::weak_ptr<const OpenFolder> copied_;
    OpenFolder copy_;
#endif
};

}  // namespace realsuffix
