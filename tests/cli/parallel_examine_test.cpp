// The threads that examine items and hand the outcomes on: every item once,
// in the order produced, on the calling thread, for any number of threads;
// room made on request; and a walk that waits for its folder budget never
// stalls the threads that would free it.
#include "cli/parallel_examine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "texts/gbk_texts.h"

namespace realsuffix::cli {
namespace {

namespace fs = std::filesystem;

// An item that needs no file: examining it gives its failure back, so its
// outcome tells which item it was.
WalkItem numberedItem(std::size_t number, std::shared_ptr<const OpenFolder> folder = {}) {
    WalkItem item;
    item.path = std::to_string(number);
    item.folder = std::move(folder);
    item.failure = {OpenFailure::otherError, static_cast<int>(number)};
    return item;
}

class ParallelExamineTest : public test::ScratchFolderTest {
protected:
    ParallelExamineTest() : ScratchFolderTest("realsuffix-pool") {}
};

TEST_F(ParallelExamineTest, EveryItemOnceInOrderOnTheCallingThread) {
    // Counts around a batch, a run and a whole ring of items; files that are
    // read as well as items that are not (fewer files: opening them is slow
    // under an emulator, and a ring of two threads is passed at 1025).
    for (int index = 0; index < 40; ++index) write("f" + std::to_string(index), index % 2 == 0 ? "PK" : "nothing");
    const auto filePath = [&](std::size_t number) { return (folder_ / ("f" + std::to_string(number % 40))).string(); };
    for (const unsigned jobs : {1U, 2U, 3U, 8U}) {
        for (const std::size_t count : {0U, 1U, 31U, 32U, 33U, 1023U, 1025U, 5000U}) {
            for (const bool files : {false, true}) {
                if (files && count > 1025) continue;
                // Each item as "path: what its outcome says".
                std::vector<std::string> expected, seen;
                for (std::size_t number = 0; number < count; ++number) {
                    expected.push_back(files ? filePath(number) + ": " +
                                                   std::string(number % 2 == 0 ? ".zip" : texts::kUnknown)
                                             : std::to_string(number) + ": " + std::to_string(number));
                }
                const std::thread::id caller = std::this_thread::get_id();
                bool producedHere = true, consumedHere = true;
                examineInOrder(
                    jobs,
                    [&](const WalkVisitor& visit, const std::function<void()>&, const ForeseeFile&) {
                        producedHere = std::this_thread::get_id() == caller;
                        for (std::size_t number = 0; number < count; ++number) {
                            WalkItem item = numberedItem(number);
                            if (files) {
                                item.path = filePath(number);
                                item.failure = {};
                            }
                            visit(std::move(item));
                        }
                    },
                    [&](const WalkItem& item, const FileDetection& outcome) {
                        consumedHere = consumedHere && std::this_thread::get_id() == caller;
                        seen.push_back(
                            item.path + ": " +
                            (files ? std::string(outcome.detection.result) : std::to_string(outcome.systemError)));
                    });
                EXPECT_EQ(seen, expected) << "-j " << jobs << ", " << count << (files ? " files" : " items");
                EXPECT_TRUE(producedHere && consumedHere) << "-j " << jobs;
            }
        }
    }
}

TEST_F(ParallelExamineTest, MakingRoomHandsOnEveryItemSoFarAndLetsGoOfWhatItHolds) {
    const auto folder = std::make_shared<const OpenFolder>();
    for (const unsigned jobs : {1U, 2U, 8U}) {
        std::size_t consumed = 0;
        examineInOrder(
            jobs,
            [&](const WalkVisitor& visit, const std::function<void()>& makeRoom, const ForeseeFile&) {
                std::size_t produced = 0;
                for (const std::size_t more : {1U, 10U, 600U, 5000U}) {
                    for (std::size_t n = 0; n < more; ++n) visit(numberedItem(produced++, folder));
                    makeRoom();
                    EXPECT_EQ(consumed, produced) << "-j " << jobs;
                    EXPECT_EQ(folder.use_count(), 1) << "-j " << jobs << ": items still hold their folder";
                }
            },
            [&](const WalkItem& item, const FileDetection&) { EXPECT_EQ(item.path, std::to_string(consumed++)); });
    }
}

TEST_F(ParallelExamineTest, AWalkAtItsFolderBudgetFinishesWhateverTheJobs) {
    // A file in every folder of a deep chain: the items hold more folders
    // than the budget lets the walk open, so it must wait for them to be
    // handed on, by the very thread that walks.
    std::string relative = "t";
    std::vector<std::string> expected;
    for (int level = 0; level < 40; ++level) {
        fs::create_directories(folder_ / relative);
        write(relative + "/a", "PK");
        expected.push_back(relative + "/a: .zip");
        relative += "/d";
    }
    const fs::path previous = fs::current_path();
    fs::current_path(folder_);
    for (const unsigned jobs : {1U, 2U, 8U}) {
        Options options;
        options.recursive = true;
        WalkControls controls = walkControlsFor(options, jobs);
        controls.folderBudget = 4;
        const std::vector<std::string_view> args = {"t"};
        std::vector<std::string> seen;
        examineInOrder(
            jobs,
            [&](const WalkVisitor& visit, const std::function<void()>& makeRoom, const ForeseeFile&) {
                controls.beforeWaitingForFolders = makeRoom;
                walkArguments(args, controls, visit);
            },
            [&](const WalkItem& item, const FileDetection& outcome) {
                std::string shown = item.path + ": " + std::string(outcome.detection.result);
                for (char& c : shown)
                    if (c == '\\') c = '/';
                seen.push_back(shown);
            });
        EXPECT_EQ(seen, expected) << "-j " << jobs;
    }
    fs::current_path(previous);
}

}  // namespace
}  // namespace realsuffix::cli
