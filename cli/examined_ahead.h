// Files of the folder being listed, examined ahead of their turn by threads
// that would otherwise wait: while the walk lists and sorts a large folder,
// nothing is handed out in order yet. A file done ahead is handed on in its
// turn with that outcome; one not started by then is dropped and examined
// in order as usual. Only threads with nothing else to do work ahead: an
// outcome that goes unused (its folder let go first, or still being worked
// out when its turn came) costs a second read of the file, not a wait.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/folder_walk.h"
#include "detect/file_detection.h"

namespace realsuffix::cli {

// Used by the thread that walks (the owner) and by the threads that examine
// (workers). The members that say "locked" are called with one lock held,
// the same for every thread: the owner's and the workers' shared counters
// change under it; the rest is the owner's alone, or travels through each
// job's atomic state.
class ExaminedAhead {
public:
    // At most `capacity` files of a folder: more can't be done while it is
    // listed, and each costs the walk a name's copy.
    explicit ExaminedAhead(std::size_t capacity) : capacity_(capacity) {}

    // Owner: whether the files noted are `folder`'s.
    bool isFor(const std::shared_ptr<const OpenFolder>& folder) const { return current_ && current_->folder == folder; }
    // Owner, locked: lets go of what was noted and starts on `folder`.
    void startLocked(const std::shared_ptr<const OpenFolder>& folder);
    // Owner: notes the file `name` of the folder started on, as number
    // 0, 1, ... in turn (WalkItem::foreseenAs); true when a batch is ready
    // to publish. Past the capacity, files are not noted.
    bool note(const std::string& name);
    // Owner, locked: lets the workers take what was noted.
    void publishLocked();
    // Owner: the outcome of `item` if a worker examined it ahead, found by
    // its folder and number. An item not yet started is dropped here and
    // never examined ahead; each outcome is taken once.
    std::optional<FileDetection> take(const WalkItem& item);
    // Owner, locked: lets go of everything noted (the folder too).
    void forgetLocked() { current_.reset(); }

    // Worker, locked: is anything waiting to be examined?
    bool hasWorkLocked() const;
    // Worker: examines one file, taken under `lock`, with the lock let go
    // meanwhile.
    template <class Lock, class Examine>
    void examineOne(Lock& lock, Examine&& examine);

private:
    enum class State : unsigned char { queued, running, done, dropped };

    struct Job {
        std::string name;
        FileDetection outcome;
        std::atomic<State> state{State::queued};
    };

    // The files of one folder. A worker examining a job holds the set, so
    // that a set let go by the owner stays until that job ends.
    struct Set {
        Set(std::shared_ptr<const OpenFolder> folder, std::size_t capacity) : folder(std::move(folder)) {
            // Room for every batch's pointer from the start: workers read
            // the pointers below `published` while the owner adds one past
            // them, so the array must never move.
            batches.reserve((capacity + kBatch - 1) / kBatch);
        }
        Job& job(std::size_t index) { return batches[index / kBatch][index % kBatch]; }

        std::shared_ptr<const OpenFolder> folder;
        // Taken a batch at a time, so that a small folder costs little.
        std::vector<std::unique_ptr<Job[]>> batches;
        std::size_t noted = 0;                 // the owner's
        std::size_t published = 0, taken = 0;  // locked
    };

    // Noted in batches: telling the workers of each file would wake them
    // for each.
    static constexpr std::size_t kBatch = 32;

    std::size_t capacity_;
    std::shared_ptr<Set> current_;  // replaced locked; read by the owner without the lock
};

template <class Lock, class Examine>
void ExaminedAhead::examineOne(Lock& lock, Examine&& examine) {
    std::shared_ptr<Set> set = current_;
    Job& job = set->job(set->taken++);
    State expected = State::queued;
    // The owner may have dropped it, its turn having come.
    if (!job.state.compare_exchange_strong(expected, State::running, std::memory_order_acquire)) return;
    lock.unlock();
    job.outcome = examine(*set->folder, job.name.c_str());
    job.state.store(State::done, std::memory_order_release);
    // A set the owner let go meanwhile goes here, outside the lock.
    set.reset();
    lock.lock();
}

}  // namespace realsuffix::cli
