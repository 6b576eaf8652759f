// Renaming a file or folder without ever replacing another.
#pragma once

namespace realsuffix {

enum class RenameOutcome {
    renamed,
    targetExists,  // a file or folder of the new name is there
    noSuchFile,
    permissionDenied,
    otherError,
};

// Gives the file or folder `oldName` the name `newName` (ANSI paths, relative
// ones against the current directory) and tells how it went. An existing
// file or folder of the new name is never replaced; the rename fails instead.
// Where the file system can't rename without replacing, POSIX falls back to
// a second name then the removal of the first, which works for files only.
RenameOutcome renameWithoutReplacing(const char* oldName, const char* newName);

#ifdef _WIN32
// The same for the file or folder of the exact UTF-16 name `oldName`, which
// gets the exact name `newName`. Full paths are taken literally (see
// literalPathForm): no length limit, trailing spaces and dots kept.
RenameOutcome renameWithoutReplacing(const wchar_t* oldName, const wchar_t* newName);
#endif

}  // namespace realsuffix
