#include "cli/examined_ahead.h"

namespace realsuffix::cli {

void ExaminedAhead::startLocked(const std::shared_ptr<const OpenFolder>& folder) {
    current_ = std::make_shared<Set>(folder, capacity_);
}

bool ExaminedAhead::note(const std::string& name) {
    Set& set = *current_;
    if (set.noted == capacity_) return false;
    if (set.noted % kBatch == 0) set.batches.push_back(std::make_unique<Job[]>(kBatch));
    Job& job = set.job(set.noted);
    job.name = name;
    ++set.noted;
    return set.noted % kBatch == 0 || set.noted == capacity_;
}

void ExaminedAhead::publishLocked() {
    if (current_) current_->published = current_->noted;
}

bool ExaminedAhead::hasWorkLocked() const { return current_ && current_->taken < current_->published; }

std::optional<FileDetection> ExaminedAhead::take(const WalkItem& item) {
    if (!current_ || item.folder != current_->folder || item.foreseenAs >= current_->noted) return std::nullopt;
    Job& job = current_->job(item.foreseenAs);
    State expected = State::queued;
    // Acquire on failure too: a job found done has its outcome written.
    if (job.state.compare_exchange_strong(expected, State::dropped, std::memory_order_acquire)) return std::nullopt;
    // Still running: examined again in order rather than waited for.
    if (expected != State::done) return std::nullopt;
    job.state.store(State::dropped, std::memory_order_relaxed);
    return job.outcome;
}

}  // namespace realsuffix::cli
