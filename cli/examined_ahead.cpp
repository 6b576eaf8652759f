#include "cli/examined_ahead.h"

namespace realsuffix::cli {

bool ExaminedAhead::note(const std::shared_ptr<const OpenFolder>& folder, const std::string& name) {
    if (folder != notingFolder_) {
        notingFolder_ = folder;
        inBatch_ = 0;
        noted_ = 0;
    }
    if (noted_ == capacity_) return false;
    // A batch is taken once and kept until it is handed over: a folder that
    // never fills one reuses the last.
    if (!batch_) batch_ = std::make_unique<Job[]>(kBatch);
    batch_[inBatch_++].name = name;
    ++noted_;
    return inBatch_ == kBatch;
}

std::shared_ptr<const void> ExaminedAhead::publishLocked() {
    std::shared_ptr<const void> letGo;
    if (inBatch_ != kBatch) return letGo;
    if (!current_ || current_->folder != notingFolder_) {
        letGo = std::move(current_);
        current_ = std::make_shared<Set>(notingFolder_, capacity_);
    }
    Set& set = *current_;
    set.batches[set.published / kBatch] = std::move(batch_);
    set.published += kBatch;
    inBatch_ = 0;
    return letGo;
}

std::shared_ptr<const void> ExaminedAhead::forgetLocked() {
    notingFolder_.reset();
    inBatch_ = 0;
    noted_ = 0;
    return std::move(current_);
}

void ExaminedAhead::endedJob() {
    if (!ownerWaits_.load()) return;
    // Taken so that the owner is either asleep or yet to look at the state.
    const std::lock_guard lock(endedMutex_);
    ended_.notify_all();
}

bool ExaminedAhead::hasWorkLocked() const { return current_ && current_->taken < current_->published; }

std::optional<FileDetection> ExaminedAhead::take(const WalkItem& item) {
    // `published` changes only on this thread.
    if (!current_ || item.folder != current_->folder || item.foreseenAs >= current_->published) return std::nullopt;
    Job& job = current_->job(item.foreseenAs);
    State expected = State::queued;
    // Acquire on failure too: a job found done has its outcome written.
    if (job.state.compare_exchange_strong(expected, State::dropped, std::memory_order_acquire)) return std::nullopt;
    if (expected == State::running) {
        // Stored before the job's state is looked at, as endedJob's caller
        // stores the state before it looks at ownerWaits_: one of the two
        // sees the other's store, so the wake-up is never missed.
        ownerWaits_.store(true);
        std::unique_lock lock(endedMutex_);
        ended_.wait(lock, [&] { return job.state.load() != State::running; });
        ownerWaits_.store(false);
        expected = job.state.load(std::memory_order_acquire);
    }
    if (expected != State::done) return std::nullopt;
    job.state.store(State::dropped, std::memory_order_relaxed);
    return job.outcome;
}

}  // namespace realsuffix::cli
