#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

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

// d_type saves a stat per entry; some file systems leave it unknown.
EntryKind kindOf(DIR* dir, const dirent& entry) {
    switch (entry.d_type) {
    case DT_REG: return EntryKind::regularFile;
    case DT_DIR: return EntryKind::folder;
    case DT_UNKNOWN: break;
    default: return EntryKind::other;
    }
    struct stat status {};
    if (fstatat(dirfd(dir), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::other;
    return kindOfMode(status.st_mode);
}

OpenFailure failureOf(int error) {
    switch (error) {
    case ENOENT:
    case ENAMETOOLONG:
    case ELOOP: return OpenFailure::noSuchFile;
    case ENOTDIR: return OpenFailure::notRegularFile;
    case EACCES:
    case EPERM: return OpenFailure::permissionDenied;
    default: return OpenFailure::otherError;
    }
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

FolderListing listFolder(const std::string& path) {
    FolderListing listing;
    UniqueResource<DirPolicy> dir(opendir(path.c_str()));
    if (!dir) {
        listing.failure = failureOf(errno);
        return listing;
    }
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        if (!isDotOrDotDot(entry->d_name)) listing.entries.push_back({entry->d_name, kindOf(dir.get(), *entry)});
        errno = 0;
    }
    if (errno != 0) listing.failure = OpenFailure::otherError;
    return listing;
}

bool isFolder(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool endsWithSeparator(std::string_view path) { return !path.empty() && path.back() == '/'; }

}  // namespace realsuffix
