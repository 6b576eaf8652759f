#include <windows.h>

#include "platform/open_folder.h"

namespace realsuffix {
namespace {

std::string joined(const std::string& folder, const char* name) {
    std::string path = folder;
    if (!endsWithSeparator(path)) path += '\\';
    path += name;
    return path;
}

using Pin = UniqueResource<NativeFilePolicy>;

// Opens the entry itself, never what a link or junction points to, for
// reading and without delete sharing: while the pin is held the entry can't
// be renamed, deleted or replaced (an open for attributes alone would not
// take part in sharing, so it would not hold). Nothing when it can't be opened or when it
// is a reparse point.
Pin pinEntry(const std::string& path, bool folder) {
    const DWORD flags = FILE_FLAG_OPEN_REPARSE_POINT | (folder ? FILE_FLAG_BACKUP_SEMANTICS : 0);
    Pin pin(reinterpret_cast<std::intptr_t>(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                        nullptr, OPEN_EXISTING, flags, nullptr)));
    if (!pin) return pin;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(pin.get()), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folder)
        pin.reset();
    return pin;
}

RenameResult renamed(const std::string& oldPath, const std::string& newPath) {
    const RenameOutcome outcome = renameWithoutReplacing(oldPath.c_str(), newPath.c_str());
    return {outcome, 0};
}

RenameResult foreseen(const std::string& oldPath, const std::string& newPath) {
    if (GetFileAttributesA(oldPath.c_str()) == INVALID_FILE_ATTRIBUTES) return {RenameOutcome::noSuchFile, 0};
    if (GetFileAttributesA(newPath.c_str()) != INVALID_FILE_ATTRIBUTES) return {RenameOutcome::targetExists, 0};
    if (newPath.size() >= MAX_PATH) return {RenameOutcome::otherError, 0};
    return {};
}

}  // namespace

bool OpenFolder::isOpen() const { return !path_.empty(); }

OpenFolder OpenFolder::openArgument(const std::string& path, SystemFailure& failure) {
    OpenFolder folder;
    if (!isFolder(path.c_str())) {
        failure = {OpenFailure::noSuchFile, 0};
        return folder;
    }
    folder.path_ = path;
    failure = {};
    return folder;
}

OpenFolder OpenFolder::openChild(const char* name, SystemFailure& failure) const {
    OpenFolder child;
    const std::string path = joined(path_, name);
    // A link or junction put in place since the listing is never entered.
    child.pin_ = pinEntry(path, true);
    if (!child.pin_) {
        failure = {OpenFailure::moved, 0};
        return child;
    }
    child.path_ = path;
    failure = {};
    return child;
}

OpenFolder OpenFolder::openParent(FolderIdentity, SystemFailure& failure) const {
    // Folders held as paths cost no handle, so the walk never lets one go
    // and never comes back up this way.
    failure = {OpenFailure::moved, 0};
    return {};
}

FolderListing OpenFolder::list() const { return listFolder(path_); }

ReadOnlyFile OpenFolder::openFile(const char* name) const {
    const std::string path = joined(path_, name);
    // Pinned first, so that the file opened for reading is the one that was
    // found not to be a link; a file that can't be pinned is opened all the
    // same to learn why, unless it is a link.
    const Pin pin = pinEntry(path, false);
    if (!pin) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            return ReadOnlyFile::refused(OpenFailure::notRegularFile);
    }
    return ReadOnlyFile::open(path.c_str());
}

RenameResult OpenFolder::rename(const char* oldName, const char* newName) const {
    return renamed(joined(path_, oldName), joined(path_, newName));
}

RenameResult OpenFolder::foreseeRename(const char* oldName, const char* newName) const {
    return foreseen(joined(path_, oldName), joined(path_, newName));
}

ReadOnlyFile openArgumentFile(const std::string& path) { return ReadOnlyFile::open(path.c_str()); }

RenameResult renameArgument(const std::string& oldPath, const std::string& newPath) {
    return renamed(oldPath, newPath);
}

RenameResult foreseeArgumentRename(const std::string& oldPath, const std::string& newPath) {
    return foreseen(oldPath, newPath);
}

std::size_t openFolderBudget(unsigned) { return static_cast<std::size_t>(-1); }

std::string systemErrorText(int) { return {}; }

}  // namespace realsuffix
