// A thread with a descriptor table of its own reaches the folders opened
// after it moved, and each folder's own files: never those of a folder let
// go before, though the new one takes the old one's descriptor number and,
// as often as not, its address.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/own_descriptor_table.h"
#include "tests/support/scratch_folder.h"

namespace realsuffix {
namespace {

class OwnDescriptorTableTest : public test::ScratchFolderTest {
protected:
    OwnDescriptorTableTest() : ScratchFolderTest("own-table") {}

    std::shared_ptr<const OpenFolder> openFolder(const std::string& name) {
        SystemFailure failure;
        auto folder = std::make_shared<const OpenFolder>(OpenFolder::openArgument((folder_ / name).string(), failure));
        EXPECT_TRUE(folder->isOpen()) << name;
        return folder;
    }
};

std::string firstBytes(std::optional<ReadOnlyFile> opened) {
    if (!opened) return "(folder out of reach)";
    ReadOnlyFile& file = *opened;
    if (!file.isOpen()) return "(not open)";
    std::array<char, 16> bytes{};
    const std::optional<std::size_t> got = file.read(bytes.data(), bytes.size());
    return got ? std::string(bytes.data(), *got) : "(read failed)";
}

// Runs `steps` on a thread that moved to a table of its own, each step
// started by the test's thread and waited for: the folders are opened and
// let go on the test's thread in between.
class Worker {
public:
    explicit Worker(const OwnTables& tables) {
        thread_ = std::thread([this, &tables] {
            OwnDescriptorTable table;
            entered_ = table.enter(tables);
            for (;;) {
                std::function<void(OwnDescriptorTable&)> step;
                {
                    std::unique_lock lock(mutex_);
                    ready_.wait(lock, [&] { return step_ || done_; });
                    if (!step_) return;
                    step = std::move(step_);
                }
                step(table);
                std::lock_guard lock(mutex_);
                step_ = nullptr;
                ready_.notify_all();
            }
        });
    }
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
            ready_.notify_all();
        }
        thread_.join();
    }

    void run(std::function<void(OwnDescriptorTable&)> step) {
        std::unique_lock lock(mutex_);
        step_ = std::move(step);
        ready_.notify_all();
        ready_.wait(lock, [&] { return !step_; });
    }
    bool entered() const { return entered_; }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::function<void(OwnDescriptorTable&)> step_;
    bool done_ = false;
    std::atomic<bool> entered_{false};
    std::thread thread_;
};

// A container's filter may refuse a table of its own, or the copies.
bool movedToItsOwnTable(const OwnTables& tables, const Worker& worker) {
    return tables.available() && worker.entered();
}

TEST_F(OwnDescriptorTableTest, ReachesEachFolderOpenedLaterAndOnlyItsFiles) {
    writeMakingFolders("a/name", "AAAA");
    writeMakingFolders("b/name", "BBBB");
    writeMakingFolders("c/name", "CCCC");
    const OwnTables tables;
    Worker worker(tables);
    std::string seen;
    worker.run([](OwnDescriptorTable&) {});
    if (!movedToItsOwnTable(tables, worker)) GTEST_SKIP() << "the system keeps threads on the shared table";

    std::shared_ptr<const OpenFolder> folder = openFolder("a");
    worker.run([&](OwnDescriptorTable& table) { seen = firstBytes(table.openFile(folder, "name")); });
    EXPECT_EQ(seen, "AAAA");
    // Let go, and the next folder opened in its place.
    folder.reset();
    folder = openFolder("b");
    worker.run([&](OwnDescriptorTable& table) { seen = firstBytes(table.openFile(folder, "name")); });
    EXPECT_EQ(seen, "BBBB");
    // Two folders in turn, back and forth.
    const std::shared_ptr<const OpenFolder> other = openFolder("c");
    const std::pair<std::shared_ptr<const OpenFolder>, std::string> turns[] = {
        {other, "CCCC"}, {folder, "BBBB"}, {other, "CCCC"}};
    for (const auto& [which, expected] : turns) {
        worker.run([&](OwnDescriptorTable& table) { seen = firstBytes(table.openFile(which, "name")); });
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(OwnDescriptorTableTest, FilesTheWorkerOpensStayOutOfTheSharedTable) {
    writeMakingFolders("a/name", "AAAA");
    const std::shared_ptr<const OpenFolder> folder = openFolder("a");
    const OwnTables tables;
    Worker worker(tables);
    worker.run([](OwnDescriptorTable&) {});
    if (!movedToItsOwnTable(tables, worker)) GTEST_SKIP() << "the system keeps threads on the shared table";
    // The number the shared table hands out next, before and after the
    // worker holds a file open: the same when the worker's is elsewhere.
    const auto nextFree = [] {
        const int probe = ::open("/", O_RDONLY | O_CLOEXEC);
        ::close(probe);
        return probe;
    };
    const int before = nextFree();
    std::optional<ReadOnlyFile> held;
    worker.run([&](OwnDescriptorTable& table) { held = table.openFile(folder, "name"); });
    const bool opened = held && held->isOpen();
    const int during = nextFree();
    // Closed on the worker: its number means something else here.
    worker.run([&](OwnDescriptorTable&) { held.reset(); });
    EXPECT_TRUE(opened);
    EXPECT_EQ(during, before);
}

TEST_F(OwnDescriptorTableTest, WithoutATableOfItsOwnOpensThroughTheFolder) {
    writeMakingFolders("a/name", "AAAA");
    const std::shared_ptr<const OpenFolder> folder = openFolder("a");
    OwnDescriptorTable shared;
    EXPECT_EQ(firstBytes(shared.openFile(folder, "name")), "AAAA");
    const std::optional<ReadOnlyFile> missing = shared.openFile(folder, "missing");
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->failure(), OpenFailure::noSuchFile);
}

}  // namespace
}  // namespace realsuffix
