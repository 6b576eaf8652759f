#include "cli/parallel_examine.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/examined_ahead.h"
#include "cli/out_of_memory.h"
#include "platform/own_descriptor_table.h"

namespace realsuffix::cli {
namespace {

// On a thread of the shared descriptor table: the calling thread's.
FileDetection examine(const WalkItem& item, ScanBuffer& scanBuffer) {
    if (item.failure.kind != OpenFailure::none) return {item.failure.kind, {}, item.failure.error};
    if (item.folder) return detectFile(item.folder->openFile(item.name()), scanBuffer);
    return detectFile(openArgumentFile(item.path), scanBuffer);
}

// On a worker, through its own table where it has one. Nothing when that
// table can't reach the item's folder: the calling thread examines the item
// then, so that no outcome depends on the threads.
class WorkerExaminer {
public:
    WorkerExaminer(OwnDescriptorTable& table, ScanBuffer& scanBuffer) : table_(table), scanBuffer_(scanBuffer) {}

    std::optional<FileDetection> operator()(const WalkItem& item) const {
        if (item.failure.kind != OpenFailure::none || !item.folder) return examine(item, scanBuffer_);
        return fileIn(item.folder, item.name());
    }
    std::optional<FileDetection> fileIn(const std::shared_ptr<const OpenFolder>& folder, const char* name) const {
        std::optional<ReadOnlyFile> file = table_.openFile(folder, name);
        if (!file) return std::nullopt;
        return detectFile(std::move(*file), scanBuffer_);
    }

private:
    OwnDescriptorTable& table_;
    ScanBuffer& scanBuffer_;
};

// The items between the oldest one not yet handed on and the newest one
// produced, in a ring. The calling thread (the owner) fills it, hands the
// outcomes on in order and, while the ring is full, examines too; worker
// threads only examine. Items reach the workers in batches and come back in
// runs, so the threads meet at the lock once per batch or run and sleep
// only when there is nothing at all for them: on two processors a wake-up
// per file costs more than the file.
//
// consumed_ <= taken_ <= produced_ <= filled_. The owner alone moves filled_
// (items it holds back) and consumed_; produced_, taken_, the done flags and
// the waiting counts change under the lock. A slot belongs to the owner until
// it is produced, then to the one thread that takes it until it is done,
// then to the owner again.
//
// While the walk lists a folder, workers with nothing in the ring examine
// its files ahead (ExaminedAhead, under the same lock).
class OrderedWindow {
public:
    // Takes over `ownScanBlock` (kWorkBufferBytes from std::malloc, or null
    // to take one when first needed) for the runs the owner examines.
    OrderedWindow(std::size_t capacity, const OutcomeConsumer& consume, char* ownScanBlock)
        : slots_(capacity), consume_(consume), ownScanBuffer_(ownScanBlock) {}

    // The number of threads that examine, the owner with them; set before
    // the first item.
    void setThreads(std::size_t threads) {
        std::lock_guard lock(mutex_);
        threads_ = threads;
    }

    // Owner: adds an item; on a full ring, first makes room for a batch.
    // Room for a batch and no more: the owner goes back to adding as soon as
    // it can, so that the workers always find items nobody has taken.
    void add(WalkItem&& item) {
        if (filled_ - consumed_ == slots_.size()) makeRoom(kBatch);
        Slot& slot = slots_[filled_ % slots_.size()];
        std::optional<FileDetection> outcome = ahead_.take(item);
        slot.examinedAhead = outcome.has_value();
        if (outcome) slot.outcome = *outcome;
        slot.item = std::move(item);
        slot.done = false;
        ++filled_;
        // produced_ changes only on this thread: reading it needs no lock.
        if (filled_ - produced_ >= kBatch) publish();
    }

    // Owner: `name` in `folder` comes later, once the folder is listed.
    void foresee(const std::shared_ptr<const OpenFolder>& folder, const std::string& name) {
        if (!ahead_.note(folder, name)) return;
        std::shared_ptr<const void> letGo;  // released after the lock below
        std::lock_guard lock(mutex_);
        letGo = ahead_.publishLocked();
        if (idleWorkers_ > 0) workReady_.notify_one();
    }

    // Owner: hands on every item added so far, examining what nobody has
    // taken, so that all they hold is let go (files noted ahead as well).
    void drain() {
        std::shared_ptr<const void> letGo;
        {
            std::lock_guard lock(mutex_);
            letGo = ahead_.forgetLocked();
        }
        makeRoom(slots_.size());
    }

    // Owner: no more items come; workers leave once all are taken.
    void finish() {
        std::lock_guard lock(mutex_);
        produced_ = filled_;
        producing_ = false;
        workReady_.notify_all();
    }

    // Worker: examines runs until no more items come and none is left,
    // opening files through `table`.
    void work(char* scanBlock, OwnDescriptorTable& table) {
        ScanBufferOnce scanBuffer(scanBlock);
        const WorkerExaminer examiner(table, scanBuffer);
        std::unique_lock lock(mutex_);
        for (;;) {
            if (taken_ == produced_ && producing_ && !ahead_.hasWorkLocked()) {
                ++idleWorkers_;
                workReady_.wait(lock, [&] { return taken_ < produced_ || !producing_ || ahead_.hasWorkLocked(); });
                --idleWorkers_;
            }
            if (taken_ < produced_) {
                examineRun(lock, [&](const WalkItem& item) { return examiner(item); });
            } else if (!producing_) {
                return;
            } else if (ahead_.hasWorkLocked()) {
                ahead_.examineOne(lock, [&](const std::shared_ptr<const OpenFolder>& folder, const char* name) {
                    return examiner.fileIn(folder, name);
                });
            }
        }
    }

private:
    // Items held back before the workers are told: a notification per item
    // would wake a worker per file.
    static constexpr std::size_t kBatch = 32;
    // The longest run one thread takes: long enough that the lock is rare,
    // short enough that the others aren't left waiting behind it.
    static constexpr std::size_t kLongestRun = 32;
    static constexpr std::size_t kNobody = static_cast<std::size_t>(-1);

    struct Slot {
        WalkItem item;
        FileDetection outcome;
        bool examinedAhead = false;  // outcome is already known
        bool leftToOwner = false;    // a worker couldn't reach its folder
        bool done = false;
    };

    Slot& slot(std::size_t index) { return slots_[index % slots_.size()]; }

    // Owner: lets the workers see what it held back, and hands on what is
    // already done, without waiting.
    void publish() {
        std::unique_lock lock(mutex_);
        publish(lock);
        handOnDone(lock);
    }

    void publish(std::unique_lock<std::mutex>&) {
        if (produced_ == filled_) return;
        produced_ = filled_;
        if (idleWorkers_ > 0) workReady_.notify_one();
    }

    // Owner, with the lock held: hands on the done outcomes at the front, in
    // order; returns whether there were any.
    bool handOnDone(std::unique_lock<std::mutex>& lock) {
        std::size_t ready = 0;
        while (consumed_ + ready < taken_ && slot(consumed_ + ready).done) ++ready;
        if (ready == 0) return false;
        lock.unlock();
        for (; ready > 0; --ready) {
            Slot& oldest = slot(consumed_);
            if (oldest.leftToOwner) oldest.outcome = examine(oldest.item, ownScanBuffer_);
            consume_(oldest.item, oldest.outcome);
            // The item's folder goes now, not when the slot is used again:
            // the walk counts the folders held open.
            oldest.item = {};
            ++consumed_;
        }
        lock.lock();
        return true;
    }

    // Owner: hands outcomes on and examines until `wanted` slots are free,
    // waiting only when the oldest item is in another thread's run and
    // nothing is left to take.
    void makeRoom(std::size_t wanted) {
        std::unique_lock lock(mutex_);
        publish(lock);
        for (;;) {
            if (handOnDone(lock)) continue;
            if (slots_.size() - (filled_ - consumed_) >= wanted) return;
            if (taken_ < produced_) {
                examineRun(lock, [&](const WalkItem& item) { return examine(item, ownScanBuffer_); });
                continue;
            }
            awaited_ = consumed_;
            outcomeReady_.wait(lock, [&] { return slot(consumed_).done; });
            awaited_ = kNobody;
        }
    }

    // With the lock held: takes the oldest items nobody has taken, examines
    // them with `examineItem` and the lock let go, and marks them done.
    template <class Examine>
    void examineRun(std::unique_lock<std::mutex>& lock, const Examine& examineItem) {
        const std::size_t first = taken_;
        // A share of what is left that shrinks as it runs out, so that the
        // threads finish together even when some files are long to scan.
        const std::size_t count = std::clamp<std::size_t>((produced_ - taken_) / (2 * threads_), 1, kLongestRun);
        taken_ += count;
        // A worker that sleeps is woken for what is left only when that is a
        // whole run: waking threads for a few files each costs more than the
        // files when there are more threads than processors.
        if (produced_ - taken_ >= kLongestRun && idleWorkers_ > 0) workReady_.notify_one();
        lock.unlock();
        for (std::size_t index = first; index < first + count; ++index) {
            Slot& next = slot(index);
            if (next.examinedAhead) continue;
            std::optional<FileDetection> outcome = examineItem(next.item);
            next.leftToOwner = !outcome;
            if (outcome) next.outcome = *outcome;
        }
        lock.lock();
        for (std::size_t index = first; index < first + count; ++index) slot(index).done = true;
        if (awaited_ != kNobody && awaited_ - first < count) outcomeReady_.notify_one();
    }

    std::vector<Slot> slots_;
    const OutcomeConsumer& consume_;
    ScanBufferOnce ownScanBuffer_;  // the owner's, for the runs it examines
    // Files of the folder being listed; at most what idle workers can do
    // while a large folder is listed.
    ExaminedAhead ahead_{4096};
    std::size_t threads_ = 1;
    std::mutex mutex_;
    std::condition_variable workReady_, outcomeReady_;
    std::size_t filled_ = 0, produced_ = 0, taken_ = 0, consumed_ = 0;
    std::size_t awaited_ = kNobody;  // the item the owner waits for
    unsigned idleWorkers_ = 0;
    bool producing_ = true;
};

void examineOnThisThread(const ItemProducer& produce, const OutcomeConsumer& consume) {
    ScanBufferOnce scanBuffer;
    // Each item is done with before the next comes: nothing to make room
    // for, and nobody to examine ahead.
    produce([&](WalkItem&& item) { consume(item, examine(item, scanBuffer)); }, [] {}, {});
}

// The worker threads, told to finish and joined however the owner leaves.
class Workers {
public:
    // Where `tables` is available, each worker moves to a descriptor table
    // of its own.
    Workers(OrderedWindow& window, const OwnTables& tables) : window_(window), tables_(tables) {}
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers() {
        window_.finish();
        for (std::thread& thread : threads_) thread.join();
    }

    // Starts one more; false when the system won't (a limit on threads or
    // on memory). Its scan buffer is taken before it starts: when memory is
    // short, fewer threads run instead of one failing halfway. Returns once
    // the worker has moved to its own table: what the shared table holds
    // then stays open in the copy, so that must be before the walk opens
    // anything.
    bool start() {
        char* scanBlock = static_cast<char*>(std::malloc(kWorkBufferBytes));
        if (scanBlock == nullptr) return false;
        try {
            threads_.emplace_back([this, scanBlock] {
                OwnDescriptorTable table;
                table.enter(tables_);
                {
                    const std::lock_guard lock(movedMutex_);
                    ++moved_;
                }
                movedOn_.notify_all();
                window_.work(scanBlock, table);
            });
        } catch (const std::system_error&) {
            std::free(scanBlock);
            return false;
        }
        if (tables_.available()) {
            std::unique_lock lock(movedMutex_);
            movedOn_.wait(lock, [&] { return moved_ == threads_.size(); });
        }
        return true;
    }

    std::size_t count() const { return threads_.size(); }

private:
    OrderedWindow& window_;
    const OwnTables& tables_;
    std::mutex movedMutex_;
    std::condition_variable movedOn_;
    std::size_t moved_ = 0;  // workers that went to their own table, or stayed
    std::vector<std::thread> threads_;
};

}  // namespace

void examineInOrder(unsigned jobs, const ItemProducer& produce, const OutcomeConsumer& consume) {
    if (jobs <= 1) {
        examineOnThisThread(produce, consume);
        return;
    }
    // Room for a few milliseconds of small files per thread: a thread that
    // the system sets aside that long finds the others still busy when it
    // comes back.
    const std::size_t ring = std::min<std::size_t>(std::size_t{512} * jobs, 4096);
    // This thread's scan buffer is taken before any worker's: when memory
    // is short, the workers are the ones that don't start.
    OrderedWindow window(ring, consume, static_cast<char*>(std::malloc(kWorkBufferBytes)));
    // Kept until the workers end: they copy descriptors with it.
    const OwnTables tables;
    Workers workers(window, tables);
    // A thread the system won't start leaves its share to those that
    // started, down to this thread alone.
    while (workers.count() + 1 < jobs && workers.start()) {
    }
    window.setThreads(workers.count() + 1);
    // Files are told ahead only to threads that started.
    ForeseeFile foresee;
    if (workers.count() > 0) {
        foresee = [&](const std::shared_ptr<const OpenFolder>& folder, const std::string& name) {
            window.foresee(folder, name);
        };
    }
    produce([&](WalkItem&& item) { window.add(std::move(item)); }, [&] { window.drain(); }, foresee);
    window.finish();
    window.drain();
}

}  // namespace realsuffix::cli
