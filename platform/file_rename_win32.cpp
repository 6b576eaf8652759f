#include <windows.h>

#include "platform/file_rename.h"

namespace realsuffix {

// MoveFileA, unlike MoveFileExA with MOVEFILE_REPLACE_EXISTING, refuses to
// overwrite: a rename can never destroy another file.
bool renameFile(const char* oldName, const char* newName) { return MoveFileA(oldName, newName) != FALSE; }

RenameOutcome renameWithoutReplacing(const char* oldName, const char* newName) {
    if (MoveFileA(oldName, newName)) return RenameOutcome::renamed;
    switch (GetLastError()) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return RenameOutcome::targetExists;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return RenameOutcome::noSuchFile;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return RenameOutcome::permissionDenied;
    default: return RenameOutcome::otherError;
    }
}

}  // namespace realsuffix
