#include <windows.h>

#include "platform/folder_listing.h"

namespace realsuffix {
namespace {

struct FindPolicy {
    using Handle = HANDLE;
    static Handle invalid() { return INVALID_HANDLE_VALUE; }
    static void release(Handle find) { FindClose(find); }
};

EntryKind kindOf(const WIN32_FIND_DATAA& found) {
    // A reparse point (a link or a junction) is never followed.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryKind::other;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::folder;
    return EntryKind::regularFile;
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

OpenFailure failureOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return OpenFailure::noSuchFile;
    case ERROR_DIRECTORY: return OpenFailure::notRegularFile;
    case ERROR_ACCESS_DENIED: return OpenFailure::permissionDenied;
    default: return OpenFailure::otherError;
    }
}

}  // namespace

FolderListing listFolder(const std::string& path) {
    FolderListing listing;
    std::string pattern = path;
    if (!endsWithSeparator(pattern)) pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAA found{};
    UniqueResource<FindPolicy> find(FindFirstFileA(pattern.c_str(), &found));
    if (!find) {
        const DWORD error = GetLastError();
        // A folder without entries (a drive's root has no "." or "..").
        if (error != ERROR_FILE_NOT_FOUND || !isFolder(path.c_str())) listing.failure = failureOf(error);
        return listing;
    }
    do {
        if (!isDotOrDotDot(found.cFileName)) listing.entries.push_back({found.cFileName, kindOf(found)});
    } while (FindNextFileA(find.get(), &found));
    if (GetLastError() != ERROR_NO_MORE_FILES) listing.failure = OpenFailure::otherError;
    return listing;
}

bool isFolder(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool endsWithSeparator(std::string_view path) {
    // Walk character by character: 0x5C may be the second byte of a GBK one.
    bool last = false;
    for (std::size_t at = 0; at < path.size(); ++at) {
        const unsigned char byte = static_cast<unsigned char>(path[at]);
        last = byte == '\\' || byte == '/';
        if (IsDBCSLeadByte(byte) && at + 1 < path.size()) ++at;
    }
    return last;
}

}  // namespace realsuffix
