#include "cli/parallel_examine.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/out_of_memory.h"

namespace realsuffix::cli {
namespace {

// One scan buffer per thread, taken when first needed; running out of
// memory ends the program the command line's way.
class ScanBufferOnce final : public ScanBuffer {
public:
    ScanBufferOnce() = default;
    // Takes over a block of kWorkBufferBytes from std::malloc.
    explicit ScanBufferOnce(char* block) : block_(block) {}
    ScanBufferOnce(const ScanBufferOnce&) = delete;
    ScanBufferOnce& operator=(const ScanBufferOnce&) = delete;
    ~ScanBufferOnce() { std::free(block_); }

    std::span<char> get() override {
        if (block_ == nullptr) block_ = static_cast<char*>(allocateOrExit(kWorkBufferBytes));
        return {block_, kWorkBufferBytes};
    }

private:
    char* block_ = nullptr;
};

FileDetection examine(const WalkItem& item, ScanBuffer& scanBuffer) {
    if (item.failure.kind != OpenFailure::none) return {item.failure.kind, {}, item.failure.error};
    ReadOnlyFile file = item.folder ? item.folder->openFile(item.name()) : openArgumentFile(item.path);
    return detectFile(std::move(file), scanBuffer);
}

// The items between the oldest one not yet consumed and the newest one
// produced, in a ring. The producer waits while the ring is full, workers
// while nothing waits to be examined, the consumer while the oldest item is
// not done. One lock guards the counters; a slot's contents belong to the
// one thread whose turn it is (producer, then a worker, then the consumer).
class OrderedWindow {
public:
    static constexpr std::size_t kRunLength = 16;

    explicit OrderedWindow(std::size_t capacity) : slots_(capacity) {}

    void produce(WalkItem&& item) {
        std::unique_lock lock(mutex_);
        // Once the ring is full, wait until half of it is free: the producer
        // then wakes once per half ring, not once per file.
        if (produced_ - consumed_ == slots_.size())
            slotFree_.wait(lock, [&] { return produced_ - consumed_ <= slots_.size() / 2; });
        Slot& slot = slots_[produced_ % slots_.size()];
        slot.item = std::move(item);
        slot.done = false;
        ++produced_;
        workReady_.notify_one();
    }

    void finishProducing() {
        std::lock_guard lock(mutex_);
        producing_ = false;
        workReady_.notify_all();
        outcomeReady_.notify_all();
    }

    // Examines items until none are left to take. A worker takes a run of
    // consecutive items at a time and reports them done together: one lock
    // and at most one wake-up of the consumer per run instead of per file.
    void work(char* scanBlock) {
        ScanBufferOnce scanBuffer(scanBlock);
        std::unique_lock lock(mutex_);
        for (;;) {
            workReady_.wait(lock, [&] { return taken_ < produced_ || !producing_; });
            if (taken_ == produced_) return;
            const std::size_t first = taken_;
            const std::size_t count = std::min(kRunLength, produced_ - taken_);
            taken_ += count;
            lock.unlock();
            for (std::size_t index = first; index < first + count; ++index) {
                Slot& slot = slots_[index % slots_.size()];
                slot.outcome = examine(slot.item, scanBuffer);
            }
            lock.lock();
            for (std::size_t index = first; index < first + count; ++index) slots_[index % slots_.size()].done = true;
            if (first == consumed_) outcomeReady_.notify_one();
        }
    }

    // Hands every outcome to `consume` in order, until production has ended
    // and all are consumed.
    void consumeAll(const OutcomeConsumer& consume) {
        std::unique_lock lock(mutex_);
        for (;;) {
            outcomeReady_.wait(lock, [&] {
                return (consumed_ < produced_ && slots_[consumed_ % slots_.size()].done) ||
                       (!producing_ && consumed_ == produced_);
            });
            if (consumed_ == produced_) return;
            Slot& slot = slots_[consumed_ % slots_.size()];
            lock.unlock();
            consume(slot.item, slot.outcome);
            // The item's folder goes now, not when the slot is used again:
            // the walk counts the folders held open.
            slot.item = {};
            lock.lock();
            ++consumed_;
            if (produced_ - consumed_ == slots_.size() / 2) slotFree_.notify_one();
        }
    }

private:
    struct Slot {
        WalkItem item;
        FileDetection outcome;
        bool done = false;
    };

    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable slotFree_, workReady_, outcomeReady_;
    std::size_t produced_ = 0, taken_ = 0, consumed_ = 0;
    bool producing_ = true;
};

void examineOnThisThread(const ItemProducer& produce, const OutcomeConsumer& consume) {
    ScanBufferOnce scanBuffer;
    produce([&](WalkItem&& item) { consume(item, examine(item, scanBuffer)); });
}

template <class Body>
bool startThread(std::vector<std::thread>& threads, Body&& body) {
    try {
        threads.emplace_back(std::forward<Body>(body));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

void examineInOrder(unsigned jobs, const ItemProducer& produce, const OutcomeConsumer& consume) {
    if (jobs <= 1) {
        examineOnThisThread(produce, consume);
        return;
    }
    OrderedWindow window(std::size_t{64} * jobs);
    std::vector<std::thread> workers;
    workers.reserve(jobs);
    // A thread the system won't start (a limit on threads or on memory)
    // leaves its share to those that started, down to this thread alone.
    // Each worker's scan buffer is taken before it starts: when memory is
    // short, fewer threads run instead of one failing halfway.
    for (unsigned n = 0; n < jobs; ++n) {
        char* scanBlock = static_cast<char*>(std::malloc(kWorkBufferBytes));
        if (scanBlock == nullptr) break;
        if (!startThread(workers, [&window, scanBlock] { window.work(scanBlock); })) {
            std::free(scanBlock);
            break;
        }
    }
    std::vector<std::thread> producer;
    if (workers.empty() || !startThread(producer, [&] {
            produce([&](WalkItem&& item) { window.produce(std::move(item)); });
            window.finishProducing();
        })) {
        window.finishProducing();
        for (std::thread& worker : workers) worker.join();
        examineOnThisThread(produce, consume);
        return;
    }
    window.consumeAll(consume);
    producer.front().join();
    for (std::thread& worker : workers) worker.join();
}

}  // namespace realsuffix::cli
