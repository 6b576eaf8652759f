/*
 * Lists a folder with FindFirstFileW and FindNextFileW on an extended path with a pattern
 * appended. Each match except "." and ".." becomes a UTF-8 entry whose kind comes from its
 * attributes, and the listener is told of each one as it is found. listFolder and isFolder first
 * turn a UTF-8 path into the system's form with systemPath. FindPolicy closes the search handle on
 * every path.
 */
#include <windows.h>

#include "platform/folder_listing.h"
#include "platform/utf16_names.h"
#include "platform/windows_path.h"

namespace realsuffix {
namespace {

struct FindPolicy {
    using Handle = HANDLE;
    static Handle invalid() { return INVALID_HANDLE_VALUE; }
    static void release(Handle find) { FindClose(find); }
};

// The reparse bit is tested before the folder bit, so a junction, which carries both, comes out as
// other.
EntryKind kindOf(const WIN32_FIND_DATAW& found) {
    // A reparse point (a link or a junction) is never followed.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryKind::other;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::folder;
    return EntryKind::regularFile;
}

bool isDotOrDotDot(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

OpenFailure listFailureOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return OpenFailure::noSuchFile;
    // ERROR_DIRECTORY: the name is not a folder.
    case ERROR_DIRECTORY: return OpenFailure::notRegularFile;
    case ERROR_ACCESS_DENIED: return OpenFailure::permissionDenied;
    default: return OpenFailure::otherError;
    }
}

bool isFolderAttributes(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

FolderListing listExtendedFolder(const std::u16string& folder, std::u16string_view pattern,
                                 const EntryListener& onEntry) {
    FolderListing listing;
    std::u16string query = folder;
    // A folder given with its trailing backslash, such as \\?\C:\, gets no second one before the
    // pattern.
    if (query.back() != u'\\') query += u'\\';
    query += pattern;
    WIN32_FIND_DATAW found{};
    UniqueResource<FindPolicy> find(FindFirstFileW(wideChars(query), &found));
    // ERROR_FILE_NOT_FOUND for a name that is a folder, whether an empty root or a pattern
    // matching nothing, gives an empty listing with no failure.
    if (!find) {
        const DWORD error = GetLastError();
        // A folder without entries (a drive's root has no "." or "..").
        if (error != ERROR_FILE_NOT_FOUND || !isFolderAttributes(GetFileAttributesW(wideChars(folder))))
            listing.failure = listFailureOf(error);
        return listing;
    }
    do {
        // continue in a do-while still reaches FindNextFileW, so skipping a name doesn't end the
        // loop.
        if (isDotOrDotDot(found.cFileName)) continue;
        // wchar_t is 16 bits on Windows, so the found name reads as UTF-16 for toUtf8.
        listing.entries.push_back({toUtf8(reinterpret_cast<const char16_t*>(found.cFileName)), kindOf(found)});
        if (onEntry) onEntry(listing.entries.back());
    } while (FindNextFileW(find.get(), &found));
    // FindNextFileW ends normally with ERROR_NO_MORE_FILES; any other last error means the listing
    // stopped early, and the entries read so far are kept.
    if (GetLastError() != ERROR_NO_MORE_FILES) listing.failure = OpenFailure::otherError;
    return listing;
}

FolderListing listFolder(const std::string& path) {
    const std::optional<std::u16string> wide = systemPath(path);
    // A path that systemPath can't convert is reported as no such file.
    if (!wide) return {OpenFailure::noSuchFile, 0, {}};
    return listExtendedFolder(*wide);
}

bool isFolder(const char* path) {
    const std::optional<std::u16string> wide = systemPath(path);
    return wide && isFolderAttributes(GetFileAttributesW(wideChars(*wide)));
}

bool endsWithSeparator(std::string_view path) {
    // Names are UTF-8 here: no byte of a multi-byte character is a separator.
    // "C:" names the current folder of drive C:, and "C:a.dat" a file in it.
    if (path.size() == 2 && path[1] == ':') return true;
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

}  // namespace realsuffix
