#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/file_rename.h"

namespace realsuffix {
namespace {

RenameOutcome outcomeOf(int error) {
    switch (error) {
    case EEXIST:
    case ENOTEMPTY: return RenameOutcome::targetExists;
    case ENOENT:
    case ENOTDIR: return RenameOutcome::noSuchFile;
    case EACCES:
    case EPERM:
    case EROFS: return RenameOutcome::permissionDenied;
    default: return RenameOutcome::otherError;
    }
}

// Where the file system refuses RENAME_NOREPLACE: a second name first, which
// fails if the new name is taken, then the old name goes. Only for files.
RenameOutcome linkThenUnlink(const char* oldName, const char* newName) {
    if (::link(oldName, newName) != 0) return outcomeOf(errno);
    if (::unlink(oldName) != 0) {
        const int error = errno;
        ::unlink(newName);  // back to the one name it had
        return outcomeOf(error);
    }
    return RenameOutcome::renamed;
}

}  // namespace

RenameOutcome renameWithoutReplacing(const char* oldName, const char* newName) {
    if (::renameat2(AT_FDCWD, oldName, AT_FDCWD, newName, RENAME_NOREPLACE) == 0) return RenameOutcome::renamed;
    const int error = errno;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) return linkThenUnlink(oldName, newName);
    return outcomeOf(error);
}

}  // namespace realsuffix
