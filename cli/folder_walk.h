// The files the command line examines, in the order it prints them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "platform/open_folder.h"

namespace realsuffix::cli {

enum class ItemRole {
    file,           // a file to open, or a failure to tell
    standardInput,  // "-": read by the printing thread when its turn comes
    wholeFile,      // a large argument, scanned by the printing thread on all the threads
    refusedRecord,  // a record of a path list that names no path: `path` is the list
};

// What the walk hands on: a file to examine, reached through the folder the
// walk listed it in (none for an argument, which is reached by its path);
// or, with failure set, something that couldn't be reached (a folder that
// couldn't be opened or listed, an entry of unknown type).
struct WalkItem {
    std::string path;                          // as printed
    std::shared_ptr<const OpenFolder> folder;  // where the name is looked up
    std::size_t nameOffset = 0;                // where the name begins in path
    SystemFailure failure;
    // Who examines it: a worker, by opening it; or the thread that prints
    // the outcomes, for what only that thread may do (see ItemRole). Such
    // an item also has `failure` set, so that a worker passes it by without
    // opening anything.
    ItemRole role = ItemRole::file;
    std::string detail;  // for a refused record: "record N: REASON"
    // The number it had among the files of its folder the walk told of
    // ahead (WalkControls::foreseeFile: 0 for the first), or kNotForeseen.
    std::size_t foreseenAs = kNotForeseen;
    static constexpr std::size_t kNotForeseen = static_cast<std::size_t>(-1);

    // The name inside `folder` (the whole path for an argument), ending
    // with the path's NUL.
    const char* name() const { return path.c_str() + nameOffset; }
};

using WalkVisitor = std::function<void(WalkItem&&)>;
// Told of a file `name` in `folder` that the walk will hand on later.
using ForeseeFile = std::function<void(const std::shared_ptr<const OpenFolder>& folder, const std::string& name)>;

struct WalkControls {
    bool recursive = false;                      // folder arguments stand for the files beneath them
    bool oneFileSystem = false;                  // never enter a folder of another file system
    std::optional<unsigned> maxDepth;            // 0: the arguments themselves, 1: their entries...
    std::span<const std::string_view> excludes;  // names neither examined nor entered
    std::size_t folderBudget = 1024;             // folders held open at once, by the walk and its items
    // Called, on the walk's thread, before the walk waits for items to let
    // their folders go: where that thread is the one that finishes items,
    // it finishes them here, or the wait would never end.
    std::function<void()> beforeWaitingForFolders;
    // Told, on the walk's thread, of each regular file of a folder as the
    // folder is being listed, before the walk hands it on in its turn (with
    // its number in WalkItem::foreseenAs): its examination may start early
    // (see examineInOrder).
    ForeseeFile foreseeFile;
};

// The walk the options ask for, with the folder budget for `jobs` threads.
WalkControls walkControlsFor(const Options& options, unsigned jobs);

class FolderBudget;

// Walks arguments one at a time, as they come (from the command line, then
// from a path list as it is read), all within one folder budget. Each
// argument is walked the way walkArguments describes.
class ArgumentWalk {
public:
    ArgumentWalk(const WalkControls& controls, const WalkVisitor& visit);
    ~ArgumentWalk();
    ArgumentWalk(const ArgumentWalk&) = delete;
    ArgumentWalk& operator=(const ArgumentWalk&) = delete;

    void walk(std::string path);

private:
    const WalkControls& controls_;
    const WalkVisitor& visit_;
    std::unique_ptr<FolderBudget> budget_;
};

// Hands `visit` the files the arguments stand for, in turn: a folder argument
// (with recursive) stands for every regular file beneath it, depth first,
// each folder's entries in byte order of their names; anything else stands
// for itself. Symbolic links beneath an argument are never followed;
// FIFOs, sockets and devices there are passed over without a word. The
// walk takes no stack per level and no path to reach an entry, so any
// depth is walked; it waits, when the folders its items hold reach the
// budget, for items to be done with.
void walkArguments(std::span<const std::string_view> paths, const WalkControls& controls, const WalkVisitor& visit);

// `folder` joined to `name` with the platform's separator (none is added
// when the folder already ends with one).
std::string joinPath(std::string_view folder, std::string_view name);

}  // namespace realsuffix::cli
