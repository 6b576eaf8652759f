#include <windows.h>

#include "platform/file_rename.h"
#include "platform/wide_text.h"

namespace realsuffix {
namespace {

RenameOutcome outcomeOf(DWORD error) {
    switch (error) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return RenameOutcome::targetExists;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return RenameOutcome::noSuchFile;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return RenameOutcome::permissionDenied;
    default: return RenameOutcome::otherError;
    }
}

}  // namespace

// MoveFileA, unlike MoveFileExA with MOVEFILE_REPLACE_EXISTING, refuses to
// overwrite: a rename can never destroy another file.
RenameOutcome renameWithoutReplacing(const char* oldName, const char* newName) {
    if (MoveFileA(oldName, newName)) return RenameOutcome::renamed;
    return outcomeOf(GetLastError());
}

RenameOutcome renameWithoutReplacing(const wchar_t* oldName, const wchar_t* newName) {
    if (oldName == nullptr || newName == nullptr || oldName[0] == L'\0') return RenameOutcome::noSuchFile;
    // MoveFileW, like MoveFileA, never replaces what has the new name. Names
    // in their literal form already (the command line's) are not copied.
    const bool copy = needsLiteralCopy(oldName) || needsLiteralCopy(newName);
    const WideText from = copy ? literalPath(oldName) : WideText();
    const WideText to = copy ? literalPath(newName) : WideText();
    if (copy && (!from || !to)) return RenameOutcome::otherError;
    if (MoveFileW(copy ? from.get() : oldName, copy ? to.get() : newName)) return RenameOutcome::renamed;
    return outcomeOf(GetLastError());
}

}  // namespace realsuffix
