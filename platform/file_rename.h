// Renaming a file or folder.
#pragma once

namespace realsuffix {

// Gives the file or folder `oldName` the name `newName` (ANSI paths, relative
// ones against the current directory): true when it was renamed. An existing
// file or folder of the new name is never replaced; the rename fails instead.
bool renameFile(const char* oldName, const char* newName);

enum class RenameOutcome {
    renamed,
    targetExists,  // a file or folder of the new name is there
    noSuchFile,
    permissionDenied,
    otherError,
};

// The same as renameFile for a file, telling why a rename failed.
RenameOutcome renameWithoutReplacing(const char* oldName, const char* newName);

#ifdef _WIN32
// The same for the file or folder of the exact UTF-16 name `oldName`, which
// gets the exact name `newName`. Full paths are taken literally (see
// literalPathForm): no length limit, trailing spaces and dots kept.
RenameOutcome renameWithoutReplacing(const wchar_t* oldName, const wchar_t* newName);
#endif

}  // namespace realsuffix
