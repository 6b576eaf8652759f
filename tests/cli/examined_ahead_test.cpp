// Files examined ahead while their folder is listed: whatever the threads
// manage ahead, every item is handed on once, in order, with the outcome of
// its own file; names told ahead and never handed on, names handed on
// without being told, another folder told in between and room made in
// between change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/parallel_examine.h"
#include "tests/support/scratch_folder.h"

namespace realsuffix::cli {
namespace {

namespace fs = std::filesystem;

class ExaminedAheadTest : public test::ScratchFolderTest {
protected:
    ExaminedAheadTest() : ScratchFolderTest("realsuffix-ahead") {}

    // The content of file number `n`: each kind of outcome in turn.
    static std::string contentOf(std::size_t n) {
        switch (n % 4) {
        case 0: return "PK";
        case 1: return "nothing";
        case 2: return std::string(5000, 'x') + "Word";
        default: return "";
        }
    }

    // What `walk` hands on with `jobs` threads, as "path: result" lines,
    // with the walk told to foresee.
    std::vector<std::string> walked(unsigned jobs, const std::vector<std::string_view>& args, Options options,
                                    std::size_t folderBudget = 0) {
        options.recursive = true;
        WalkControls controls = walkControlsFor(options, jobs);
        if (folderBudget != 0) controls.folderBudget = folderBudget;
        std::vector<std::string> seen;
        examineInOrder(
            jobs,
            [&](const WalkVisitor& visit, const std::function<void()>& makeRoom, const ForeseeFile& foresee) {
                controls.beforeWaitingForFolders = makeRoom;
                controls.foreseeFile = foresee;
                walkArguments(args, controls, visit);
            },
            [&](const WalkItem& item, const FileDetection& outcome) {
                seen.push_back(item.path + ": " + std::string(outcome.detection.result));
            });
        return seen;
    }
};

// More files than are ever noted ahead of one folder; fewer where each open
// is slow (under an emulator), which still leaves the threads idle while it
// is listed.
#ifdef _WIN32
constexpr std::size_t kLargeFolder = 600;
#else
constexpr std::size_t kLargeFolder = 4200;
#endif

TEST_F(ExaminedAheadTest, AWalkGivesTheOneThreadAnswerWhateverTheJobs) {
    // A large folder, files before and after a subfolder, an excluded name,
    // and a deep chain walked at a budget of four folders, where the walk
    // must let go of what it noted.
    for (std::size_t n = 0; n < kLargeFolder; ++n) writeMakingFolders("big/" + std::to_string(n), contentOf(n));
    for (std::size_t n = 0; n < 100; ++n) {
        writeMakingFolders("mixed/a" + std::to_string(n), contentOf(n));
        writeMakingFolders("mixed/m/" + std::to_string(n), contentOf(n + 1));
        writeMakingFolders("mixed/z" + std::to_string(n), contentOf(n + 2));
    }
    writeMakingFolders("mixed/skip.me", "PK");
    std::string chain = "chain";
    for (int level = 0; level < 20; ++level) {
        for (std::size_t n = 0; n < 40; ++n) writeMakingFolders(chain + "/" + std::to_string(n), contentOf(n + level));
        chain += "/d";
    }
    const fs::path previous = fs::current_path();
    fs::current_path(folder_);
    const std::vector<std::string_view> excludes = {"skip.me"};
    Options options;
    options.excludes = excludes;
    struct Case {
        std::vector<std::string_view> args;
        std::size_t folderBudget;  // 0: the usual one
    };
    for (const Case& walk : {Case{{"big"}, 0}, Case{{"mixed", "chain"}, 0}, Case{{"chain", "mixed"}, 4}}) {
        const std::vector<std::string> expected = walked(1, walk.args, options, walk.folderBudget);
        ASSERT_FALSE(expected.empty());
        for (const unsigned jobs : {2U, 3U, 8U})
            EXPECT_EQ(walked(jobs, walk.args, options, walk.folderBudget), expected)
                << "-j " << jobs << " from " << walk.args.front() << ", budget " << walk.folderBudget;
    }
    fs::current_path(previous);
}

TEST_F(ExaminedAheadTest, FilesToldAheadNeedNotMatchWhatIsHandedOn) {
    for (std::size_t n = 0; n < 300; ++n) {
        writeMakingFolders("one/" + std::to_string(n), contentOf(n));
        writeMakingFolders("two/" + std::to_string(n), contentOf(n + 1));
    }
    SystemFailure failure;
    const auto one = std::make_shared<const OpenFolder>(OpenFolder::openArgument((folder_ / "one").string(), failure));
    const auto two = std::make_shared<const OpenFolder>(OpenFolder::openArgument((folder_ / "two").string(), failure));
    ASSERT_TRUE(one->isOpen() && two->isOpen());
    const auto itemIn = [](const std::shared_ptr<const OpenFolder>& folder, std::size_t n, std::size_t foreseenAs) {
        WalkItem item;
        item.path = std::to_string(n);
        item.folder = folder;
        item.foreseenAs = foreseenAs;
        return item;
    };
    // "n: result" for file n, whose content is contentOf(n + shift).
    const auto line = [](std::size_t n, std::size_t shift) {
        const std::size_t kind = (n + shift) % 4;
        return std::to_string(n) + ": " + (kind == 0 ? ".zip" : kind == 2 ? ".doc" : "-");
    };
    for (const unsigned jobs : {1U, 2U, 8U}) {
        std::vector<std::string> expected, seen;
        examineInOrder(
            jobs,
            [&](const WalkVisitor& visit, const std::function<void()>& makeRoom, const ForeseeFile& foresee) {
                // Told: one's even files, then every file of two.
                EXPECT_EQ(static_cast<bool>(foresee), jobs > 1);
                if (foresee) {
                    for (std::size_t n = 0; n < 300; n += 2) foresee(one, std::to_string(n));
                    for (std::size_t n = 0; n < 300; ++n) foresee(two, std::to_string(n));
                }
                // Handed on: one's files with their numbers, though two was
                // told of since, with room made halfway.
                for (std::size_t n = 0; n < 300; ++n) {
                    visit(itemIn(one, n, n % 2 == 0 ? n / 2 : WalkItem::kNotForeseen));
                    expected.push_back(line(n, 0));
                    if (n == 150) makeRoom();
                }
                // Then two's in reverse, the first of them twice, and numbers
                // past those told of.
                for (std::size_t n = 300; n-- > 0;) {
                    visit(itemIn(two, n, n));
                    expected.push_back(line(n, 1));
                }
                visit(itemIn(two, 0, 0));
                expected.push_back(line(0, 1));
                visit(itemIn(two, 1, 5000));
                expected.push_back(line(1, 1));
            },
            [&](const WalkItem& item, const FileDetection& outcome) {
                const bool decided = outcome.detection.rule != 0;
                seen.push_back(item.path + ": " + (decided ? std::string(outcome.detection.result) : "-"));
            });
        EXPECT_EQ(seen, expected) << "-j " << jobs;
    }
}

}  // namespace
}  // namespace realsuffix::cli
