/*
 * Lists a folder's entries for the walk. opendir or fdopendir opens a stream, and listDir reads it
 * with readdir, skipping "." and "..". entryOf gives each entry a kind, taken from d_type where
 * the file system fills it and from a stat of the entry otherwise. Each entry is stored and, when
 * a listener is given, handed to it at once. DirPolicy lets UniqueResource close the stream on
 * every path, and a failed open becomes an empty listing that carries the mapped reason.
 */
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/folder_listing.h"

namespace realsuffix {
namespace {

struct DirPolicy {
    using Handle = DIR*;
    static Handle invalid() { return nullptr; }
    static void release(Handle dir) { closedir(dir); }
};

EntryKind kindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::regularFile;
    if (S_ISDIR(mode)) return EntryKind::folder;
    return EntryKind::other;
}

// d_type saves a stat per entry; some file systems leave it unknown. An
// entry whose type can't be learned is told, not skipped.
FolderEntry entryOf(DIR* dir, const dirent& entry) {
    switch (entry.d_type) {
    case DT_REG: return {entry.d_name, EntryKind::regularFile};
    case DT_DIR: return {entry.d_name, EntryKind::folder};
    case DT_UNKNOWN: break;
    default: return {entry.d_name, EntryKind::other};
    }
    struct stat status {};
    // AT_SYMLINK_NOFOLLOW makes a symbolic link come out as other, never as the kind of what it
    // points to.
    if (fstatat(dirfd(dir), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return {entry.d_name, EntryKind::unknown, errno};
    return {entry.d_name, kindOfMode(status.st_mode)};
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

FolderListing failedListing(int error) {
    FolderListing listing;
    listing.failure = folderOpenFailureOf(error);
    listing.error = error;
    return listing;
}

FolderListing listDir(DIR* dir, const EntryListener& onEntry = {}) {
    FolderListing listing;
    // readdir answers null both at the end and on an error, and only errno, cleared before each
    // call, tells the two apart. It is cleared again after entryOf and the listener, which may
    // leave their own errno behind.
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
        if (!isDotOrDotDot(entry->d_name)) {
            listing.entries.push_back(entryOf(dir, *entry));
            if (onEntry) onEntry(listing.entries.back());
        }
        errno = 0;
    }
    if (errno != 0) {
        listing.failure = OpenFailure::otherError;
        listing.error = errno;
    }
    return listing;
}

}  // namespace

OpenFailure folderOpenFailureOf(int error) {
    switch (error) {
    case ENOENT: return OpenFailure::noSuchFile;
    // ENOTDIR: the path, or a part of it, is not a folder.
    case ENOTDIR: return OpenFailure::notRegularFile;
    case EACCES:
    case EPERM: return OpenFailure::permissionDenied;
    default: return OpenFailure::otherError;
    }
}

FolderListing listFolder(const std::string& path) {
    UniqueResource<DirPolicy> dir(opendir(path.c_str()));
    if (!dir) return failedListing(errno);
    return listDir(dir.get());
}

FolderListing listOpenFolder(int descriptor, const EntryListener& onEntry) {
    // fdopendir takes its descriptor over, and a copy made by dup would share
    // the position: a fresh open of "." lists from the start and leaves the
    // caller's descriptor alone.
    const int own = openat(descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return failedListing(errno);
    UniqueResource<DirPolicy> dir(fdopendir(own));
    if (!dir) {
        // fdopendir failed, so it did not take `own` over; errno is saved before `own` is closed
        // here, since close may change it.
        const int error = errno;
        close(own);
        return failedListing(error);
    }
    return listDir(dir.get(), onEntry);
}

bool isFolder(const char* path) {
    struct stat status {};
    // stat follows a link, so a link to a folder counts as a folder.
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool endsWithSeparator(std::string_view path) { return !path.empty() && path.back() == '/'; }

}  // namespace realsuffix
