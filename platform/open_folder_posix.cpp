#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/open_folder.h"

namespace realsuffix {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;

RenameResult renameResultOf(int error) {
    switch (error) {
    case EEXIST:
    case ENOTEMPTY: return {RenameOutcome::targetExists, error};
    case ENOENT: return {RenameOutcome::noSuchFile, error};
    case EACCES:
    case EPERM: return {RenameOutcome::permissionDenied, error};
    default: return {RenameOutcome::otherError, error};
    }
}

// A seam for tests: the file systems that refuse RENAME_NOREPLACE are rare,
// so the fallback can be forced to be tested under the same races.
bool linkRenameForced() {
    static const bool forced = std::getenv("REALSUFFIX_TEST_LINK_RENAME") != nullptr;
    return forced;
}

bool sameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Where the file system refuses RENAME_NOREPLACE: a second name first, which
// fails if the new name is taken, then the old one goes. Both names are
// looked up in the one folder (`from` and `to` are the same folder for the
// walk), and the old name is removed only while it is still the file that
// was linked: a swap in between costs the new name, never another file.
RenameResult linkThenUnlink(int from, const char* oldName, int to, const char* newName) {
    struct stat before {};
    if (fstatat(from, oldName, &before, AT_SYMLINK_NOFOLLOW) != 0) return renameResultOf(errno);
    if (linkat(from, oldName, to, newName, 0) != 0) return renameResultOf(errno);
    struct stat linked {
    }, now{};
    const bool unchanged = fstatat(to, newName, &linked, AT_SYMLINK_NOFOLLOW) == 0 && sameEntry(before, linked) &&
                           fstatat(from, oldName, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameEntry(now, linked);
    if (!unchanged) {
        unlinkat(to, newName, 0);
        return {RenameOutcome::otherError, EBUSY};
    }
    if (unlinkat(from, oldName, 0) != 0) {
        const int error = errno;
        unlinkat(to, newName, 0);  // back to the one name it had
        return renameResultOf(error);
    }
    return {};
}

RenameResult renameAt(int from, const char* oldName, int to, const char* newName) {
    if (linkRenameForced()) return linkThenUnlink(from, oldName, to, newName);
    if (renameat2(from, oldName, to, newName, RENAME_NOREPLACE) == 0) return {};
    const int error = errno;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) return linkThenUnlink(from, oldName, to, newName);
    return renameResultOf(error);
}

// What a rename of `oldName` to `newName` would meet: the new name taken, or
// too long for the folder's file system.
RenameResult foreseeAt(int folder, const char* oldName, const char* newName, std::size_t newNameBytes) {
    struct stat status {};
    if (fstatat(folder, oldName, &status, AT_SYMLINK_NOFOLLOW) != 0) return renameResultOf(errno);
    if (fstatat(folder, newName, &status, AT_SYMLINK_NOFOLLOW) == 0) return {RenameOutcome::targetExists, EEXIST};
    if (errno == ENAMETOOLONG) return renameResultOf(ENAMETOOLONG);
    const long longest = fpathconf(folder, _PC_NAME_MAX);
    if (longest > 0 && newNameBytes > static_cast<std::size_t>(longest)) return renameResultOf(ENAMETOOLONG);
    return {};
}

// The last component of a path, as the rename of an argument needs it.
std::size_t lastComponentBytes(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path.size() : path.size() - slash - 1;
}

OpenFolder failed(SystemFailure& failure, OpenFailure kind, int error) {
    failure = {kind, error};
    return {};
}

}  // namespace

bool OpenFolder::isOpen() const { return static_cast<bool>(descriptor_); }

bool OpenFolder::learnIdentity() {
    struct stat status {};
    if (fstat(static_cast<int>(descriptor_.get()), &status) != 0) return false;
    identity_ = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    return true;
}

OpenFolder OpenFolder::openArgument(const std::string& path, SystemFailure& failure) {
    OpenFolder folder;
    folder.descriptor_.reset(open(path.c_str(), kFolderFlags));
    if (!folder.isOpen()) return failed(failure, folderOpenFailureOf(errno), errno);
    if (!folder.learnIdentity()) return failed(failure, OpenFailure::otherError, errno);
    failure = {};
    return folder;
}

OpenFolder OpenFolder::openChild(const char* name, SystemFailure& failure) const {
    OpenFolder child;
    child.descriptor_.reset(openat(static_cast<int>(descriptor_.get()), name, kFolderFlags | O_NOFOLLOW));
    if (!child.isOpen()) {
        const int error = errno;
        // A symbolic link swapped in since the listing: not a folder to enter.
        if (error == ELOOP || error == ENOTDIR) return failed(failure, OpenFailure::moved, error);
        return failed(failure, folderOpenFailureOf(error), error);
    }
    if (!child.learnIdentity()) return failed(failure, OpenFailure::otherError, errno);
    failure = {};
    return child;
}

OpenFolder OpenFolder::openParent(FolderIdentity expected, SystemFailure& failure) const {
    OpenFolder parent = openChild("..", failure);
    if (parent.isOpen() && parent.identity() != expected) return failed(failure, OpenFailure::moved, 0);
    return parent;
}

FolderListing OpenFolder::list(const EntryListener& onEntry) const {
    return listOpenFolder(static_cast<int>(descriptor_.get()), onEntry);
}

ReadOnlyFile OpenFolder::openFile(const char* name) const {
    return ReadOnlyFile::openAt(static_cast<int>(descriptor_.get()), name, false);
}

RenameResult OpenFolder::rename(const char* oldName, const char* newName) const {
    const int folder = static_cast<int>(descriptor_.get());
    return renameAt(folder, oldName, folder, newName);
}

RenameResult OpenFolder::foreseeRename(const char* oldName, const char* newName) const {
    return foreseeAt(static_cast<int>(descriptor_.get()), oldName, newName, std::strlen(newName));
}

ReadOnlyFile openArgumentFile(const std::string& path) {
    if (path.empty()) return ReadOnlyFile::refused(OpenFailure::noSuchFile);
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        const int error = errno;
        return ReadOnlyFile::refused(error == ENOENT || error == ENOTDIR ? OpenFailure::noSuchFile
                                     : error == EACCES                   ? OpenFailure::permissionDenied
                                                                         : OpenFailure::otherError,
                                     error);
    }
    if (S_ISDIR(status.st_mode)) return ReadOnlyFile::refused(OpenFailure::isFolder);
    if (!S_ISREG(status.st_mode)) return ReadOnlyFile::refused(OpenFailure::notRegularFile);
    return ReadOnlyFile::openAt(AT_FDCWD, path.c_str(), true);
}

RenameResult renameArgument(const std::string& oldPath, const std::string& newPath) {
    return renameAt(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str());
}

RenameResult foreseeArgumentRename(const std::string& oldPath, const std::string& newPath) {
    return foreseeAt(AT_FDCWD, oldPath.c_str(), newPath.c_str(), lastComponentBytes(newPath));
}

std::size_t openFolderBudget(unsigned jobs) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1024;
    // The standard streams, a file per thread, the listing's own descriptor
    // and a few for the C library.
    const rlim_t reserved = 3 + rlim_t{jobs} + 1 + 8;
    if (limit.rlim_cur <= reserved + 4) return 4;
    return static_cast<std::size_t>(std::min<rlim_t>(limit.rlim_cur - reserved, 4096));
}

std::string systemErrorText(int error) { return error != 0 ? std::strerror(error) : std::string(); }

}  // namespace realsuffix
