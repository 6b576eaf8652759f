// A folder the command line's walk holds open, and what it does inside it.
// On POSIX it is a descriptor: every name is looked up in the folder that
// was listed, so nothing swapped into the tree meanwhile (a symbolic link to
// elsewhere) can lead the walk out of it. On Windows it is, for now, the
// folder's path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_reader.h"
#include "platform/file_rename.h"
#include "platform/folder_listing.h"

namespace realsuffix {

// Which folder a handle stands for, to check that a folder opened again is
// the one left. All zero where the system can't tell (Windows, for now).
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// Why something failed, with the system's error number for the words.
struct SystemFailure {
    OpenFailure kind = OpenFailure::none;
    int error = 0;
};

struct RenameResult {
    RenameOutcome outcome = RenameOutcome::renamed;
    int error = 0;  // the system's error number when outcome is otherError
};

class OpenFolder {
public:
    OpenFolder() = default;

    // Opens the folder a command-line argument names; a symbolic link given
    // as the argument itself is followed.
    static OpenFolder openArgument(const std::string& path, SystemFailure& failure);

    bool isOpen() const;
    FolderIdentity identity() const { return identity_; }

    // Opens the subfolder `name`, never following a symbolic link.
    OpenFolder openChild(const char* name, SystemFailure& failure) const;
    // Opens the folder this one sits in and checks it is `expected`; moved
    // (in failure) when the tree changed meanwhile.
    OpenFolder openParent(FolderIdentity expected, SystemFailure& failure) const;

    // The entries, without "." and "..", in the order the system gives them;
    // `onEntry` is told of each as it is read.
    FolderListing list(const EntryListener& onEntry = {}) const;

    // Opens the regular file `name` in this folder for reading, never
    // following a symbolic link; anything else is refused without a read.
    ReadOnlyFile openFile(const char* name) const;

    // Renames `oldName` to `newName` in this folder, never replacing anything.
    RenameResult rename(const char* oldName, const char* newName) const;
    // What rename would meet, without renaming: renamed when nothing stands
    // in its way that can be seen beforehand.
    RenameResult foreseeRename(const char* oldName, const char* newName) const;

private:
    // Copies the descriptor into a worker's own table.
    friend class OwnDescriptorTable;

#ifdef _WIN32
    std::u16string path_;  // the extended form, "\\?\..."
    // The folder itself, held open without delete sharing: while the walk
    // is inside, it can't be renamed or replaced by a link.
    UniqueResource<NativeFilePolicy> pin_;
#else
    // Sets identity_ from the open descriptor; false, with errno, when the
    // system can't tell.
    bool learnIdentity();

    UniqueResource<NativeFilePolicy> descriptor_;
#endif
    FolderIdentity identity_;
};

// Opens the file a command-line argument names, following a symbolic link
// given as the argument. Its type is looked at before it is opened, so the
// writer of a FIFO is never woken.
ReadOnlyFile openArgumentFile(const std::string& path);

// Renames a command-line argument's file (its last component; a symbolic
// link is renamed itself), never replacing anything; and the same foreseen.
RenameResult renameArgument(const std::string& oldPath, const std::string& newPath);
RenameResult foreseeArgumentRename(const std::string& oldPath, const std::string& newPath);

// How many folders the walk may hold open at once, besides the files the
// `jobs` threads read and the standard streams.
std::size_t openFolderBudget(unsigned jobs);

// The system's words for its error number `error`; empty where it has none
// that fit a line.
std::string systemErrorText(int error);

}  // namespace realsuffix
