#include "cli/folder_walk.h"

#include <algorithm>

#include "cli/name_glob.h"
#include "cli/name_order.h"

namespace realsuffix::cli {

// Counts the folders held open by the walk and by the items it handed out,
// and makes the walk wait while they are at the budget.
class FolderBudget {
public:
    FolderBudget(std::size_t budget, const std::function<void()>& beforeWaiting)
        : budget_(std::max<std::size_t>(budget, 4)), beforeWaiting_(beforeWaiting) {}

    std::size_t budget() const { return budget_; }

    void waitForRoom() {
        std::unique_lock lock(state_->mutex);
        if (state_->open >= budget_ && beforeWaiting_) {
            lock.unlock();
            beforeWaiting_();
            lock.lock();
        }
        state_->freed.wait(lock, [&] { return state_->open < budget_; });
    }

    std::shared_ptr<const OpenFolder> share(OpenFolder&& folder) {
        {
            std::lock_guard lock(state_->mutex);
            ++state_->open;
        }
        // The count outlives the walk: items may let their folder go later.
        return {new OpenFolder(std::move(folder)), [state = state_](const OpenFolder* done) {
                    delete done;
                    std::lock_guard lock(state->mutex);
                    --state->open;
                    state->freed.notify_one();
                }};
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable freed;
        std::size_t open = 0;
    };
    std::size_t budget_;
    const std::function<void()>& beforeWaiting_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

namespace {

WalkItem failureItem(std::string path, SystemFailure failure) {
    WalkItem item;
    item.path = std::move(path);
    item.failure = failure;
    return item;
}

// One folder argument, walked with a stack of the folders being listed.
// Only the deepest ones keep their descriptor; one let go is opened again
// through ".." from its child on the way back, and used only when it is
// still the folder that was left.
class TreeWalk {
public:
    TreeWalk(const WalkControls& controls, FolderBudget& budget, const WalkVisitor& visit)
        : controls_(controls),
          budget_(budget),
          visit_(visit),
          keptOpen_(std::max<std::size_t>(budget.budget() / 2, 2)) {}

    void walk(const std::string& root) {
        SystemFailure failure;
        budget_.waitForRoom();
        OpenFolder folder = OpenFolder::openArgument(root, failure);
        if (!folder.isOpen()) {
            visit_(failureItem(root, failure));
            return;
        }
        rootDevice_ = folder.identity().device;
        if (controls_.maxDepth && *controls_.maxDepth == 0) return;
        enter(std::move(folder), root);
        while (!stack_.empty()) step();
    }

private:
    struct Frame {
        std::shared_ptr<const OpenFolder> folder;  // null once let go
        FolderIdentity identity;
        std::string path;
        std::string name;                     // in the folder above; empty for the root
        std::vector<FolderEntry> entries;     // in byte order of their names
        std::vector<std::size_t> foreseenAs;  // each entry's number when told of ahead; empty if none were
        std::size_t next = 0;
    };

    void enter(OpenFolder&& folder, std::string path, std::string name = {}) {
        const FolderIdentity identity = folder.identity();
        std::shared_ptr<const OpenFolder> shared = budget_.share(std::move(folder));
        std::vector<std::size_t> foreseenAs;  // in the order listed
        FolderListing listing = shared->list(foreseer(shared, foreseenAs));
        if (listing.failure != OpenFailure::none) {
            visit_(failureItem(std::move(path), {listing.failure, listing.error}));
            return;
        }
        const std::vector<std::uint32_t> listedAt = sortByName(listing.entries);
        if (!foreseenAs.empty()) {
            std::vector<std::size_t> sorted;
            sorted.reserve(listedAt.size());
            for (const std::uint32_t position : listedAt) sorted.push_back(foreseenAs[position]);
            foreseenAs = std::move(sorted);
        }
        stack_.push_back({std::move(shared), identity, std::move(path), std::move(name), std::move(listing.entries),
                          std::move(foreseenAs)});
        if (stack_.size() - firstOpen_ > keptOpen_) stack_[firstOpen_++].folder.reset();
    }

    // Tells of the files the walk will hand on from `folder`, as they are
    // listed (the ones step() hands on, and no others), and notes each
    // entry's number among them in `foreseenAs`.
    EntryListener foreseer(const std::shared_ptr<const OpenFolder>& folder,
                           std::vector<std::size_t>& foreseenAs) const {
        if (!controls_.foreseeFile) return {};
        return [this, &folder, &foreseenAs, told = std::size_t{0}](const FolderEntry& entry) mutable {
            if (entry.kind != EntryKind::regularFile || excluded(entry.name)) {
                foreseenAs.push_back(WalkItem::kNotForeseen);
                return;
            }
            foreseenAs.push_back(told++);
            controls_.foreseeFile(folder, entry.name);
        };
    }

    bool excluded(const std::string& name) const {
        return std::any_of(controls_.excludes.begin(), controls_.excludes.end(),
                           [&](std::string_view pattern) { return nameMatches(pattern, name); });
    }

    void step() {
        Frame& frame = stack_.back();
        if (frame.next == frame.entries.size()) {
            leave();
            return;
        }
        const FolderEntry& entry = frame.entries[frame.next++];
        if (excluded(entry.name)) return;
        const std::size_t depth = stack_.size();  // the root's entries are at depth 1
        switch (entry.kind) {
        case EntryKind::regularFile: {
            WalkItem item;
            item.path = joinPath(frame.path, entry.name);
            item.nameOffset = item.path.size() - entry.name.size();
            item.folder = frame.folder;
            if (!frame.foreseenAs.empty()) item.foreseenAs = frame.foreseenAs[frame.next - 1];
            visit_(std::move(item));
            break;
        }
        case EntryKind::folder: {
            if (controls_.maxDepth && depth >= *controls_.maxDepth) break;
            std::string path = joinPath(frame.path, entry.name);
            SystemFailure failure;
            budget_.waitForRoom();
            OpenFolder child = frame.folder->openChild(entry.name.c_str(), failure);
            if (!child.isOpen()) {
                visit_(failureItem(std::move(path), failure));
            } else if (!controls_.oneFileSystem || child.identity().device == rootDevice_) {
                enter(std::move(child), std::move(path), entry.name);
            }
            break;
        }
        case EntryKind::unknown:
            visit_(failureItem(joinPath(frame.path, entry.name), {OpenFailure::otherError, entry.error}));
            break;
        case EntryKind::other: break;
        }
    }

    // Back to the folder above, opening it again if it was let go: through
    // ".." from the folder just left, or, when that isn't the folder it was
    // (the one left was moved meanwhile), down again from the argument by
    // the names the walk took, each folder checked on the way. When neither
    // leads to it, the rest of it is told as unreachable rather than
    // reached by another way.
    void leave() {
        std::shared_ptr<const OpenFolder> from = std::move(stack_.back().folder);
        stack_.pop_back();
        firstOpen_ = std::min(firstOpen_, stack_.size());
        if (stack_.empty() || stack_.back().folder) return;
        Frame& parent = stack_.back();
        SystemFailure failure;
        OpenFolder reopened;
        if (from) {
            budget_.waitForRoom();
            reopened = from->openParent(parent.identity, failure);
        }
        from.reset();
        if (!reopened.isOpen()) reopened = openFromTheRoot(failure);
        if (!reopened.isOpen()) {
            visit_(failureItem(parent.path, failure));
            parent.next = parent.entries.size();
            // Its own folder above is let go too: reached from the root.
            return;
        }
        parent.folder = budget_.share(std::move(reopened));
        firstOpen_ = stack_.size() - 1;
    }

    // The deepest frame's folder, opened again from the argument by name,
    // each folder on the way checked to be the one the walk was in.
    OpenFolder openFromTheRoot(SystemFailure& failure) {
        budget_.waitForRoom();
        OpenFolder folder = OpenFolder::openArgument(stack_.front().path, failure);
        if (folder.isOpen() && folder.identity() != stack_.front().identity) failure = {OpenFailure::moved, 0};
        for (std::size_t level = 1; level < stack_.size() && failure.kind == OpenFailure::none; ++level) {
            folder = folder.openChild(stack_[level].name.c_str(), failure);
            if (folder.isOpen() && folder.identity() != stack_[level].identity) failure = {OpenFailure::moved, 0};
        }
        if (failure.kind != OpenFailure::none) return {};
        return folder;
    }

    const WalkControls& controls_;
    FolderBudget& budget_;
    const WalkVisitor& visit_;
    const std::size_t keptOpen_;
    std::vector<Frame> stack_;
    std::size_t firstOpen_ = 0;  // frames below it have let their folder go
    std::uint64_t rootDevice_ = 0;
};

}  // namespace

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    if (!endsWithSeparator(folder)) path += kPathSeparator;
    path += name;
    return path;
}

WalkControls walkControlsFor(const Options& options, unsigned jobs) {
    WalkControls controls;
    controls.recursive = options.recursive;
    controls.oneFileSystem = options.oneFileSystem;
    controls.maxDepth = options.maxDepth;
    controls.excludes = options.excludes;
    controls.folderBudget = openFolderBudget(jobs);
    return controls;
}

ArgumentWalk::ArgumentWalk(const WalkControls& controls, const WalkVisitor& visit)
    : controls_(controls),
      visit_(visit),
      budget_(std::make_unique<FolderBudget>(controls.folderBudget, controls.beforeWaitingForFolders)) {}

ArgumentWalk::~ArgumentWalk() = default;

void ArgumentWalk::walk(std::string path) {
    if (controls_.recursive && isFolder(path.c_str())) {
        TreeWalk(controls_, *budget_, visit_).walk(path);
        return;
    }
    WalkItem item;
    item.path = std::move(path);
    visit_(std::move(item));
}

void walkArguments(std::span<const std::string_view> paths, const WalkControls& controls, const WalkVisitor& visit) {
    ArgumentWalk walk(controls, visit);
    for (std::string_view path : paths) walk.walk(std::string(path));
}

}  // namespace realsuffix::cli
