// The walk on real trees: what each control lets through, that every item
// can be opened where the walk says it is, and (POSIX) that nothing outside
// the tree is reached and few folders are held open however deep it goes.
#include "cli/folder_walk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace realsuffix::cli {
namespace {

namespace fs = std::filesystem;

class FolderWalkTest : public test::ScratchFolderTest {
protected:
    FolderWalkTest() : ScratchFolderTest("realsuffix-walk") {}

    // The paths the walk hands on, relative to the scratch folder with "/",
    // each file found beneath an argument checked to open through its
    // folder; failures as "!PATH".
    std::vector<std::string> walk(const std::vector<std::string>& args, const WalkControls& controls) {
        const fs::path previous = fs::current_path();
        fs::current_path(folder_);
        std::vector<std::string_view> paths(args.begin(), args.end());
        std::vector<std::string> seen;
        walkArguments(paths, controls, [&](WalkItem&& item) {
            std::string shown = item.path;
            for (char& c : shown)
                if (c == '\\') c = '/';
            if (item.failure.kind != OpenFailure::none) {
                seen.push_back("!" + shown);
                return;
            }
            if (item.folder) {
                EXPECT_TRUE(item.folder->openFile(item.name()).isOpen()) << item.path;
            }
            seen.push_back(shown);
        });
        fs::current_path(previous);
        return seen;
    }

    void makeTree() {
        for (const char* file : {"t/a.bin", "t/b/c.bin", "t/b/d/e.bin", "t/skip.tmp", "t/skipdir.tmp/f.bin"})
            writeMakingFolders(file, "PK");
        fs::create_directories(folder_ / "t" / "empty");
    }
};

struct ControlCase {
    const char* name;
    Options options;
    std::vector<std::string> expected;
};

Options recursiveWith(std::optional<unsigned> maxDepth, std::vector<std::string_view> excludes) {
    Options options;
    options.recursive = true;
    options.maxDepth = maxDepth;
    options.excludes = std::move(excludes);
    return options;
}

TEST_F(FolderWalkTest, EachControlLetsThroughWhatItSays) {
    makeTree();
    const std::vector<std::string> all = {"t/a.bin", "t/b/c.bin", "t/b/d/e.bin", "t/skip.tmp", "t/skipdir.tmp/f.bin"};
    const ControlCase cases[] = {
        {"no controls", recursiveWith({}, {}), all},
        {"without -r the argument itself", Options{}, {"t"}},
        {"depth 0: the arguments alone", recursiveWith(0, {}), {}},
        {"depth 1", recursiveWith(1, {}), {"t/a.bin", "t/skip.tmp"}},
        {"depth 2", recursiveWith(2, {}), {"t/a.bin", "t/b/c.bin", "t/skip.tmp", "t/skipdir.tmp/f.bin"}},
        {"exclude files and folders by pattern", recursiveWith({}, {"*.tmp"}), {"t/a.bin", "t/b/c.bin", "t/b/d/e.bin"}},
        {"exclude a folder by name",
         recursiveWith({}, {"nothing", "d"}),
         {"t/a.bin", "t/b/c.bin", "t/skip.tmp", "t/skipdir.tmp/f.bin"}},
        {"one file system",
         [] {
             Options options = recursiveWith({}, {});
             options.oneFileSystem = true;
             return options;
         }(),
         all},
    };
    for (const ControlCase& c : cases) EXPECT_EQ(walk({"t"}, walkControlsFor(c.options, 1)), c.expected) << c.name;
}

TEST_F(FolderWalkTest, ArgumentsHandedInOneAtATimeWalkAsAListDoes) {
    // As a path list is read: each path is a string of its own, gone once
    // it is handed in, and the folders stay within one budget.
    makeTree();
    const std::vector<std::string> args = {"t/b", "t/a.bin", "t", "missing"};
    WalkControls controls = walkControlsFor(recursiveWith({}, {}), 1);
    controls.folderBudget = 4;
    const std::vector<std::string> listed = walk(args, controls);
    const fs::path previous = fs::current_path();
    fs::current_path(folder_);
    std::vector<std::string> streamed;
    const WalkVisitor visit = [&](WalkItem&& item) {
        std::string shown = item.path;
        for (char& c : shown)
            if (c == '\\') c = '/';
        streamed.push_back(shown);
    };
    {
        ArgumentWalk walk(controls, visit);
        for (const std::string& arg : args) {
            std::string owned = arg;
            for (char& c : owned)
                if (c == '/') c = kPathSeparator;
            walk.walk(std::move(owned));
        }
    }
    fs::current_path(previous);
    EXPECT_EQ(streamed, listed);
    EXPECT_EQ(listed, (std::vector<std::string>{"t/b/c.bin", "t/b/d/e.bin", "t/a.bin", "t/a.bin", "t/b/c.bin",
                                                "t/b/d/e.bin", "t/skip.tmp", "t/skipdir.tmp/f.bin", "missing"}));
}

#ifndef _WIN32
TEST_F(FolderWalkTest, LinksInsideTheTreeLeadNowhere) {
    makeTree();
    fs::create_directories(folder_ / "outside");
    write("outside/secret.bin", "PK");
    fs::create_directory_symlink("../../outside", folder_ / "t" / "b" / "to-folder");
    fs::create_symlink("../outside/secret.bin", folder_ / "t" / "to-file");
    fs::create_directory_symlink("..", folder_ / "t" / "loop");
    const std::vector<std::string> seen = walk({"t"}, walkControlsFor(recursiveWith({}, {}), 1));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"t/a.bin", "t/b/c.bin", "t/b/d/e.bin", "t/skip.tmp", "t/skipdir.tmp/f.bin"}));
    // A link given as the argument keeps its meaning: what it names.
    fs::create_directory_symlink("t", folder_ / "arg-link");
    EXPECT_EQ(walk({"arg-link"}, walkControlsFor(recursiveWith(1, {}), 1)),
              (std::vector<std::string>{"arg-link/a.bin", "arg-link/skip.tmp"}));
}

TEST_F(FolderWalkTest, DeepTreesHoldFewFoldersOpenAndComeBackUpThroughTheSameFolders) {
    // Siblings after each deep branch make the walk come back up through
    // folders it had let go.
    fs::path deep = folder_ / "t";
    std::vector<std::string> expected;
    std::string relative = "t";
    for (int level = 0; level < 40; ++level) {
        deep /= "d";
        relative += "/d";
    }
    fs::create_directories(deep);
    write(relative.substr(0) + "/bottom.bin", "PK");
    expected.push_back(relative + "/bottom.bin");
    std::string up = relative;
    while (up != "t") {
        up.resize(up.rfind('/'));
        write(up + "/z.bin", "PK");
        expected.push_back(up + "/z.bin");
    }
    WalkControls controls = walkControlsFor(recursiveWith({}, {}), 1);
    controls.folderBudget = 4;
    EXPECT_EQ(walk({"t"}, controls), expected);
}

TEST_F(FolderWalkTest, FoldersMovedWhileLetGoAreFoundAgainOnlyWhereTheWalkLeftThem) {
    // t/x1/.../x6 with a file at the bottom, and one in x3 and in x4 to come
    // back to. When the bottom file is seen, x5 (held) is moved out of the
    // tree, so ".." from it no longer leads to x4, which was let go: x4 is
    // found again from the argument by name, unless a link stands there now.
    struct MoveCase {
        const char* name;
        std::function<void()> move;
        std::vector<std::string> expected;
    };
    const std::string bottom = "t/x1/x2/x3/x4/x5/x6/bottom.bin";
    const MoveCase cases[] = {
        {"the folder left moved out",
         [] { fs::rename("t/x1/x2/x3/x4/x5", "outside/x5"); },
         {bottom, "t/x1/x2/x3/x4/z.bin", "t/x1/x2/x3/z.bin"}},
        {"and the folder above replaced by a link",
         [] {
             fs::rename("t/x1/x2/x3/x4/x5", "outside/x5");
             fs::rename("t/x1/x2/x3/x4", "outside/x4");
             fs::create_directory_symlink("../../../../outside", "t/x1/x2/x3/x4");
         },
         {bottom, "!t/x1/x2/x3/x4", "t/x1/x2/x3/z.bin"}},
    };
    for (const MoveCase& c : cases) {
        fs::remove_all(folder_ / "t");
        fs::remove_all(folder_ / "outside");
        fs::create_directories(folder_ / "t/x1/x2/x3/x4/x5/x6");
        fs::create_directories(folder_ / "outside");
        write(bottom, "PK");
        write("t/x1/x2/x3/x4/z.bin", "PK");
        write("t/x1/x2/x3/z.bin", "PK");
        write("outside/z.bin", "PK");
        WalkControls controls = walkControlsFor(recursiveWith({}, {}), 1);
        controls.folderBudget = 4;
        const fs::path previous = fs::current_path();
        fs::current_path(folder_);
        std::vector<std::string> seen;
        const std::vector<std::string_view> args = {"t"};
        walkArguments(args, controls, [&](WalkItem&& item) {
            seen.push_back((item.failure.kind != OpenFailure::none ? "!" : "") + item.path);
            if (item.path == bottom) c.move();
        });
        fs::current_path(previous);
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}
#endif

}  // namespace
}  // namespace realsuffix::cli
