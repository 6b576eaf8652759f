// Files of the folder being listed, examined ahead of their turn by threads
// that would otherwise wait: while the walk lists and sorts a large folder,
// nothing is handed out in order yet. A file done ahead is handed on in its
// turn with that outcome; one not started by then is dropped and examined
// in order as usual. Only threads with nothing else to do work ahead: an
// outcome that goes unused (its folder let go first, or still being worked
// out when its turn came) costs a second read of the file, not a wait.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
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
    // At most `capacity` files of a folder (a multiple of the batch): more
    // can't be done while it is listed.
    explicit ExaminedAhead(std::size_t capacity) : capacity_(capacity) {}

    // Owner: notes the file `name` of `folder`, numbered 0, 1, ... among the
    // folder's files in turn (WalkItem::foreseenAs); a file of another
    // folder than the last starts the numbers again. True when a batch is
    // ready to publish. Past the capacity, files are not noted.
    bool note(const std::shared_ptr<const OpenFolder>& folder, const std::string& name);
    // Owner, locked: hands a ready batch to the workers. What it lets go
    // (the files of the folder before) is handed back, to be released after
    // the lock.
    std::shared_ptr<const void> publishLocked();
    // Owner: the outcome of `item` if a worker examined it ahead, found by
    // its folder and number; one being examined is waited for, not read a
    // second time (on Windows a second open would block a rename). An item
    // not yet started is dropped here and never examined ahead; each
    // outcome is taken once.
    std::optional<FileDetection> take(const WalkItem& item);
    // Owner, locked: lets go of everything noted (the folders too), handing
    // it back like publishLocked.
    std::shared_ptr<const void> forgetLocked();

    // Worker, locked: is anything waiting to be examined?
    bool hasWorkLocked() const;
    // Worker: examines one file, taken under `lock`, with the lock let go
    // meanwhile. `examine(folder, name)` gives its outcome, or nothing when
    // this thread can't reach it: then it is examined in its turn.
    template <class Lock, class Examine>
    void examineOne(Lock& lock, Examine&& examine);

private:
    enum class State : unsigned char { queued, running, done, dropped };

    struct Job {
        std::string name;
        FileDetection outcome;
        std::atomic<State> state{State::queued};
    };

    // Files are noted in batches: telling the workers of each file would
    // wake them for each, and a folder with fewer files than a batch costs
    // nothing beyond copying the names.
    static constexpr std::size_t kBatch = 32;

    // The files of one folder handed to the workers. A worker examining a
    // job holds the set, so that a set let go by the owner stays until that
    // job ends.
    struct Set {
        Set(std::shared_ptr<const OpenFolder> folder, std::size_t capacity)
            : folder(std::move(folder)), batches(capacity / kBatch) {}
        Job& job(std::size_t index) { return batches[index / kBatch][index % kBatch]; }

        std::shared_ptr<const OpenFolder> folder;
        // Sized once: workers read the batches below `published` while the
        // owner fills the next one.
        std::vector<std::unique_ptr<Job[]>> batches;
        std::size_t published = 0, taken = 0;  // locked; published is also the owner's to read
    };

    // Worker: tells the owner, if it waits for a job, that one ended.
    void endedJob();

    // The owner waits for a job being examined here. Not std::atomic's wait:
    // in some C++ libraries (GCC 12's on Windows) it misses a wake-up that
    // comes before it sleeps, and never returns.
    std::mutex endedMutex_;
    std::condition_variable ended_;
    std::atomic<bool> ownerWaits_{false};

    std::size_t capacity_;
    std::shared_ptr<Set> current_;  // replaced locked; read by the owner without the lock
    // The owner's: the batch being filled, for `notingFolder_`.
    std::shared_ptr<const OpenFolder> notingFolder_;
    std::unique_ptr<Job[]> batch_;
    std::size_t inBatch_ = 0;
    std::size_t noted_ = 0;  // files of notingFolder_ noted so far
};

template <class Lock, class Examine>
void ExaminedAhead::examineOne(Lock& lock, Examine&& examine) {
    std::shared_ptr<Set> set = current_;
    Job& job = set->job(set->taken++);
    State expected = State::queued;
    // The owner may have dropped it, its turn having come.
    if (!job.state.compare_exchange_strong(expected, State::running, std::memory_order_acquire)) return;
    lock.unlock();
    std::optional<FileDetection> outcome = examine(set->folder, job.name.c_str());
    if (outcome) job.outcome = *outcome;
    // A file this thread can't reach is examined in its turn, as one not
    // done ahead.
    job.state.store(outcome ? State::done : State::dropped);
    endedJob();
    // A set the owner let go meanwhile goes here, outside the lock.
    set.reset();
    lock.lock();
}

}  // namespace realsuffix::cli
