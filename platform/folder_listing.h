// The entries of one folder, as the command line's walk needs them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_reader.h"

namespace realsuffix {

enum class EntryKind {
    regularFile,
    folder,
    // Symbolic links and reparse points (never followed), FIFOs, sockets,
    // devices: walked past without a word.
    other,
    unknown,  // the system couldn't tell (error says why)
};

struct FolderEntry {
    std::string name;
    EntryKind kind;
    int error = 0;  // the system's error number, for unknown
};

// Told of each entry as the listing reads it, before the listing is whole:
// a caller can start on a large folder's first entries while the system
// still reads the rest.
using EntryListener = std::function<void(const FolderEntry& entry)>;

struct FolderListing {
    OpenFailure failure = OpenFailure::none;
    int error = 0;                     // the system's error number behind failure
    std::vector<FolderEntry> entries;  // in the order the system gives them
};

#ifndef _WIN32
// Why an open of a folder failed with the system's error number `error`.
OpenFailure folderOpenFailureOf(int error);
#endif

// Lists the folder named by `path` (UTF-8 on Windows), without "." and "..".
FolderListing listFolder(const std::string& path);
#ifdef _WIN32
// The same for the folder of the extended path `folder` ("\\?\..."): the
// entries whose names match `pattern`, as the system matches '*' and '?'.
FolderListing listExtendedFolder(const std::u16string& folder, std::u16string_view pattern = u"*",
                                 const EntryListener& onEntry = {});
#endif
#ifndef _WIN32
// The same for the folder open as `descriptor` (left open, its position
// untouched).
FolderListing listOpenFolder(int descriptor, const EntryListener& onEntry = {});
#endif

// True when `path` (UTF-8 on Windows) names a folder, following a link given
// as the path itself.
bool isFolder(const char* path);

// The platform's separator of path components.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// True when the last character of `path` is a separator.
bool endsWithSeparator(std::string_view path);

}  // namespace realsuffix
