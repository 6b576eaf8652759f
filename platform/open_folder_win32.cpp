#include <windows.h>

#include "platform/open_folder.h"
#include "platform/utf16_names.h"
#include "platform/windows_path.h"

// The walk on Windows holds each folder as its extended path ("\\?\C:\...")
// and names every entry by its exact UTF-16 name, carried as UTF-8: a name
// the ANSI code page can't hold, a trailing space or dot and a path past 260
// characters all reach the very entry that was listed.
namespace realsuffix {
namespace {

std::u16string joined(const std::u16string& folder, const char* name) {
    std::u16string path = folder;
    if (path.empty() || path.back() != u'\\') path += u'\\';
    // Names come from the listing, as UTF-8 of what the system gave.
    path += toUtf16(name).value_or(u"");
    return path;
}

using Pin = UniqueResource<NativeFilePolicy>;

// Opens a folder for the walk, for reading and without delete sharing: while
// the pin is held the folder can't be renamed, deleted or replaced, nor can
// any folder above it (an open for attributes alone would not take part in
// sharing, so it would not hold). `entryItself` opens a link or junction
// itself, to be refused, instead of what it points to.
Pin pinFolder(const std::u16string& path, bool entryItself, DWORD& error) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (entryItself ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    Pin pin(reinterpret_cast<std::intptr_t>(CreateFileW(
        wideChars(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr)));
    error = pin ? ERROR_SUCCESS : GetLastError();
    if (!pin) return pin;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(pin.get()), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error = ERROR_DIRECTORY;
        pin.reset();
    }
    return pin;
}

// Why a folder the listing showed couldn't be entered.
OpenFailure childFailureOf(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED: return OpenFailure::permissionDenied;
    case ERROR_SHARING_VIOLATION: return OpenFailure::inUse;
    // Gone, or something else in its place (a link, a file) since the listing.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY: return OpenFailure::moved;
    default: return OpenFailure::otherError;
    }
}

DWORD attributesOf(const std::u16string& path) { return GetFileAttributesW(wideChars(path)); }

RenameResult renamed(const std::u16string& oldPath, const std::u16string& newPath) {
    return {renameWithoutReplacing(wideChars(oldPath), wideChars(newPath)), 0};
}

// The longest name one folder entry may have, in UTF-16 units.
constexpr std::size_t kLongestName = 255;

std::size_t lastNameLength(const std::u16string& path) {
    const std::size_t separator = path.find_last_of(u'\\');
    return separator == std::u16string::npos ? path.size() : path.size() - separator - 1;
}

RenameResult foreseen(const std::u16string& oldPath, const std::u16string& newPath) {
    if (attributesOf(oldPath) == INVALID_FILE_ATTRIBUTES) return {RenameOutcome::noSuchFile, 0};
    if (attributesOf(newPath) != INVALID_FILE_ATTRIBUTES) return {RenameOutcome::targetExists, 0};
    if (lastNameLength(newPath) > kLongestName) return {RenameOutcome::otherError, 0};
    return {};
}

bool namesFolder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool OpenFolder::isOpen() const { return !path_.empty(); }

OpenFolder OpenFolder::openArgument(const std::string& path, SystemFailure& failure) {
    OpenFolder folder;
    const std::optional<std::u16string> wide = systemPath(path);
    if (!wide || !namesFolder(attributesOf(*wide))) {
        failure = {OpenFailure::noSuchFile, 0};
        return folder;
    }
    // Pinned like every folder below it, so the names joined to its path
    // stay inside it; a link given as the argument itself is followed.
    DWORD error = ERROR_SUCCESS;
    folder.pin_ = pinFolder(*wide, false, error);
    if (!folder.pin_) {
        failure = {childFailureOf(error) == OpenFailure::moved ? OpenFailure::noSuchFile : childFailureOf(error), 0};
        return folder;
    }
    folder.path_ = *wide;
    failure = {};
    return folder;
}

OpenFolder OpenFolder::openChild(const char* name, SystemFailure& failure) const {
    OpenFolder child;
    std::u16string path = joined(path_, name);
    // A link or junction put in place since the listing is never entered.
    DWORD error = ERROR_SUCCESS;
    child.pin_ = pinFolder(path, true, error);
    if (!child.pin_) {
        failure = {childFailureOf(error), 0};
        return child;
    }
    child.path_ = std::move(path);
    failure = {};
    return child;
}

OpenFolder OpenFolder::openParent(FolderIdentity, SystemFailure& failure) const {
    // Folders held as paths cost no handle, so the walk never lets one go
    // and never comes back up this way.
    failure = {OpenFailure::moved, 0};
    return {};
}

FolderListing OpenFolder::list(const EntryListener& onEntry) const { return listExtendedFolder(path_, u"*", onEntry); }

ReadOnlyFile OpenFolder::openFile(const char* name) const {
    // One open of the entry itself: a link put in its place is refused.
    return ReadOnlyFile::openEntry(wideChars(joined(path_, name)));
}

RenameResult OpenFolder::rename(const char* oldName, const char* newName) const {
    return renamed(joined(path_, oldName), joined(path_, newName));
}

RenameResult OpenFolder::foreseeRename(const char* oldName, const char* newName) const {
    return foreseen(joined(path_, oldName), joined(path_, newName));
}

ReadOnlyFile openArgumentFile(const std::string& path) {
    const std::optional<std::u16string> wide = systemPath(path);
    if (!wide) return ReadOnlyFile::refused(OpenFailure::noSuchFile);
    return ReadOnlyFile::open(wideChars(*wide));
}

RenameResult renameArgument(const std::string& oldPath, const std::string& newPath) {
    const std::optional<std::u16string> from = systemPath(oldPath);
    const std::optional<std::u16string> to = systemPath(newPath);
    if (!from || !to) return {RenameOutcome::noSuchFile, 0};
    return renamed(*from, *to);
}

RenameResult foreseeArgumentRename(const std::string& oldPath, const std::string& newPath) {
    const std::optional<std::u16string> from = systemPath(oldPath);
    const std::optional<std::u16string> to = systemPath(newPath);
    if (!from || !to) return {RenameOutcome::noSuchFile, 0};
    return foreseen(*from, *to);
}

std::size_t openFolderBudget(unsigned) { return static_cast<std::size_t>(-1); }

std::string systemErrorText(int) { return {}; }

}  // namespace realsuffix
