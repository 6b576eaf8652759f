// realsuffix-cli run as a program on real trees of files: every line against
// the literal reference, the same bytes whatever -j, --why, --rename and the
// errors and exit codes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/detect/reference_detector.h"
#include "tests/scratch_folder_test.h"

extern char** environ;

namespace realsuffix {
namespace {

namespace fs = std::filesystem;

struct CliRun {
    int exitCode = -1;
    std::string out, err;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// The result text as the program prints it on Linux.
std::string shown(const std::string& result) {
    if (result == reference::kUnknown) return "\xE6\x97\xA0\xE6\xB3\x95\xE5\x88\xA4\xE6\x96\xAD!";
    if (result == "\x2E\x64\x6C\x6C\xBB\xF2\x2E\x65\x78\x65") return ".dll\xE6\x88\x96.exe";
    return result;
}

const std::string kUnknownShown = shown(reference::kUnknown);

class CliRunTest : public testing::ScratchFolderTest {
protected:
    CliRunTest() : ScratchFolderTest("realsuffix-cli") {}

    // Runs the program in the test's folder; its output goes through files.
    CliRun run(std::vector<std::string> args) {
        const std::string outPath = (folder_ / ".." / (folder_.filename().string() + ".out")).string();
        const std::string errPath = outPath + ".err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
        std::vector<char*> argv{const_cast<char*>(REALSUFFIX_CLI)};
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        CliRun result;
        pid_t child = 0;
        if (posix_spawn(&child, REALSUFFIX_CLI, &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(child, &status, 0);
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = readFile(outPath);
        result.err = readFile(errPath);
        fs::remove(outPath);
        fs::remove(errPath);
        return result;
    }
};

// Contents that end in every kind of answer, some of them only after a
// scan through more than one read.
const std::vector<std::string>& sampleContents() {
    static const std::vector<std::string> contents = {
        "PK\x03\x04",
        "%PDF-1.7 Word",
        "MZ",
        ".RMF",
        std::string(49, '.') + "mp4",
        "RIFF....AVI ",
        "plain words",
        "",
        std::string(3 << 20, 'x') + "Excel",
        "From: a",
        std::string("\x00\x00AVI", 5),
        "ID3" + std::string(10, 'x'),
    };
    return contents;
}

// A tree of nested and empty folders, UTF-8 and GBK names, names whose byte
// order differs from other orders, a symbolic-link loop, a link to a file
// and a FIFO (none of them listed). Returns the relative paths of the
// regular files in the order the walk gives them, with their contents.
std::vector<std::pair<std::string, std::string>> makeTree(const fs::path& root) {
    const std::vector<std::string> names = {
        "B", "Z", "_x", "a", "b.txt", "\xC3\xA9t\xC3\xA9.dat" /* été.dat */, "\xCA\xD3\xC6\xB5.bin" /* GBK 视频 */,
    };
    std::vector<std::pair<std::string, std::string>> files;
    std::size_t next = 0;
    const auto fill = [&](const fs::path& folder, const std::string& prefix) {
        for (const std::string& name : names) {
            const std::string content = sampleContents()[next++ % sampleContents().size()];
            writeFile(folder / name, content);
            files.emplace_back(prefix + name, content);
        }
    };
    fs::create_directories(root / "m" / "deep" / "deeper");
    fs::create_directories(root / "m" / "empty");
    fs::create_directories(root / "\xE8\xA7\x86\xE9\xA2\x91");  // 视频, UTF-8
    fs::create_directory_symlink("..", root / "m" / "loop");
    fs::create_symlink("../a", root / "m" / "link-to-a");
    mkfifo((root / "m" / "fifo").c_str(), 0600);
    // Byte order: "B" < "Z" < "_x" < "a" < "b.txt" < "m" < "\xC3..." < "\xCA..." < "\xE8...".
    std::vector<std::pair<std::string, std::string>> ordered;
    fill(root, "");
    fill(root / "m" / "deep" / "deeper", "m/deep/deeper/");
    fill(root / "\xE8\xA7\x86\xE9\xA2\x91", "\xE8\xA7\x86\xE9\xA2\x91/");
    writeFile(root / "m" / "deep" / "z", "GIF89a");
    files.emplace_back("m/deep/z", "GIF89a");
    std::sort(files.begin(), files.end());  // paths in byte order is the walk's order here
    return files;
}

std::string expectedListing(const std::string& root, const std::vector<std::pair<std::string, std::string>>& files) {
    std::string out;
    for (const auto& [path, content] : files)
        out += root + "/" + path + ": " + shown(reference::detect(content)) + "\n";
    return out;
}

TEST_F(CliRunTest, RecursiveListingEqualsTheReferenceWhateverTheJobs) {
    const auto files = makeTree(folder_ / "tree");
    const std::string expected = expectedListing("tree", files);
    const CliRun one = run({"-r", "-j", "1", "tree"});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(one.out, expected);
    for (const char* jobs : {"2", "8", "64"}) {
        const CliRun many = run({"-r", "-j", jobs, "tree"});
        EXPECT_EQ(many.exitCode, 0) << jobs;
        EXPECT_EQ(many.out, one.out) << "-j " << jobs;
    }
    // A trailing separator isn't doubled; brief lines are the results alone.
    EXPECT_EQ(run({"-r", "tree/"}).out, expected);
    std::string brief;
    for (const auto& file : files) brief += shown(reference::detect(file.second)) + "\n";
    EXPECT_EQ(run({"-rb", "tree"}).out, brief);
}

TEST_F(CliRunTest, ArgumentsInTurnWithFoldersWalkedWhereTheyStand) {
    writeFile(folder_ / "first", "PK");
    fs::create_directories(folder_ / "d");
    writeFile(folder_ / "d" / "inner", "GIF8");
    writeFile(folder_ / "last", "BM");
    const CliRun result = run({"-r", "last", "d", "first", "last"});
    EXPECT_EQ(result.out, "last: .bmp\nd/inner: .gif\nfirst: .zip\nlast: .bmp\n");
    EXPECT_EQ(result.exitCode, 0);
}

TEST_F(CliRunTest, WhyTellsTheRuleTheSignatureAndItsPosition) {
    const std::vector<std::string> contents = {
        ".RMF",
        std::string(49, '.') + "M4V",
        std::string(19, '.') + "AVI",
        "......JFIF",
        ".PNG",
        "MZ",
        "MZAVI",
        "PK\x03\x04 Word",
        "%PDF " + std::string(5000, '.') + "Word Word",
        "Excel, then Word",
        std::string(2 << 20, '.') + "Excel",
        "From: x",
        "%PDF-1.4",
        "nothing",
        "",
    };
    std::vector<std::string> args{"--why", "-j", "4"};
    std::string expected;
    for (std::size_t index = 0; index < contents.size(); ++index) {
        const std::string name = "case" + std::to_string(index);
        writeFile(folder_ / name, contents[index]);
        args.push_back(name);
        const reference::Outcome outcome = reference::decide(contents[index]);
        expected += name + ": " + shown(outcome.result);
        expected += outcome.rule == 0 ? std::string(" (no rule matched)")
                                      : " (rule " + std::to_string(outcome.rule) + ": \"" + outcome.signature +
                                            "\" at byte " + std::to_string(outcome.position) + ")";
        expected += "\n";
    }
    args.push_back("missing");
    expected += "missing: " + kUnknownShown + " (not read: no such file)\n";
    const CliRun result = run(args);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.exitCode, 1);
}

TEST_F(CliRunTest, RulesListTheChain) {
    const CliRun result = run({"--rules"});
    EXPECT_EQ(result.exitCode, 0);
    std::istringstream lines(result.out);
    std::string line;
    int number = 0;
    for (const reference::Rule& rule : reference::rules()) {
        ASSERT_TRUE(std::getline(lines, line));
        ++number;
        EXPECT_TRUE(line.starts_with("rule " + std::to_string(number) + ": \"" + rule.signatures[0] + "\"")) << line;
        EXPECT_TRUE(line.ends_with(": " + shown(rule.result))) << line;
        EXPECT_NE(line.find(rule.last < 0 ? std::string(" to end:") : " to " + std::to_string(rule.last) + ":"),
                  std::string::npos)
            << line;
    }
    EXPECT_FALSE(std::getline(lines, line));
}

// Every name in `folder` with its content's hash.
std::map<std::string, std::size_t> snapshot(const fs::path& folder) {
    std::map<std::string, std::size_t> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        files[name] = entry.is_regular_file() ? std::hash<std::string>()(readFile(entry.path())) : 0;
    }
    return files;
}

TEST_F(CliRunTest, RenameAppendsTheSuffixAndNeverReplaces) {
    const fs::path d = folder_ / "d";
    fs::create_directories(d / "dirclash.zip");
    writeFile(d / "clip", "PK\x03\x04 clip");
    writeFile(d / "movie.avi", "RIFF....AVI ");
    writeFile(d / "notes", "nothing here");
    writeFile(d / "prog", "MZ prog");
    writeFile(d / "taken", "PK taken");
    writeFile(d / "taken.zip", "PK the other one");
    writeFile(d / "dirclash", "PK dirclash");
    const auto before = snapshot(d);

    // A dry run foresees the clashes the real one meets, in the same words.
    const CliRun dry = run({"--rename", "-n", "-r", "d"});
    const std::string renames =
        "d/clip: .zip\nwould rename d/clip -> d/clip.zip\n"
        "d/dirclash: .zip\n"
        "d/movie.avi: .AVI\n"
        "d/notes: " +
        kUnknownShown +
        "\n"
        "d/prog: .dll\xE6\x88\x96.exe\nwould rename d/prog -> d/prog.dll\xE6\x88\x96.exe\n"
        "d/taken: .zip\n"
        "d/taken.zip: .zip\n";
    EXPECT_EQ(dry.out, renames);
    EXPECT_EQ(dry.err,
              "realsuffix-cli: would fail: d/dirclash -> d/dirclash.zip: a file or folder of the new name exists\n"
              "realsuffix-cli: would fail: d/taken -> d/taken.zip: a file or folder of the new name exists\n");
    EXPECT_EQ(dry.exitCode, 1);
    EXPECT_EQ(snapshot(d), before) << "a dry run changes nothing";

    const CliRun real = run({"--rename", "-j", "1", "-r", "d"});
    EXPECT_EQ(real.out,
              "d/clip: .zip\nd/clip -> d/clip.zip\n"
              "d/dirclash: .zip\n"
              "d/movie.avi: .AVI\n"
              "d/notes: " +
                  kUnknownShown +
                  "\n"
                  "d/prog: .dll\xE6\x88\x96.exe\nd/prog -> d/prog.dll\xE6\x88\x96.exe\n"
                  "d/taken: .zip\n"
                  "d/taken.zip: .zip\n");
    EXPECT_EQ(real.err,
              "realsuffix-cli: d/dirclash: a file or folder of the new name exists\n"
              "realsuffix-cli: d/taken: a file or folder of the new name exists\n");
    EXPECT_EQ(real.exitCode, 1);
    auto after = before;
    after["clip.zip"] = after["clip"];
    after.erase("clip");
    after["prog.dll\xE6\x88\x96.exe"] = after["prog"];
    after.erase("prog");
    EXPECT_EQ(snapshot(d), after);
}

TEST_F(CliRunTest, PathsThatCantBeExaminedKeepTheirLine) {
    writeFile(folder_ / "good", "PK");
    fs::create_directories(folder_ / "folder");
    mkfifo((folder_ / "fifo").c_str(), 0600);  // root can't read it either: nothing writes to it
    const CliRun result = run({"good", "missing", "folder", "fifo", "/dev/zero"});
    EXPECT_EQ(result.out, "good: .zip\nmissing: " + kUnknownShown + "\nfolder: " + kUnknownShown +
                              "\nfifo: " + kUnknownShown + "\n/dev/zero: " + kUnknownShown + "\n");
    EXPECT_EQ(result.err,
              "realsuffix-cli: missing: no such file\n"
              "realsuffix-cli: folder: is a folder\n"
              "realsuffix-cli: fifo: not a regular file\n"
              "realsuffix-cli: /dev/zero: not a regular file\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(run({"good"}).exitCode, 0);
    // With -r a FIFO argument is still examined, and refused.
    EXPECT_EQ(run({"-r", "fifo"}).exitCode, 1);
}

TEST_F(CliRunTest, HelpVersionAndUsage) {
    const CliRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("usage: realsuffix-cli [OPTIONS] PATH...\n")) << help.out;
    EXPECT_NE(help.out.find("--rename"), std::string::npos);
    EXPECT_EQ(run({"-h"}).out, help.out);
    const CliRun version = run({"--version"});
    EXPECT_EQ(version.out, "realsuffix-cli " REALSUFFIX_VERSION "\n");
    EXPECT_EQ(version.exitCode, 0);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"-x", "good"}, {"--nope"}, {"-j", "0", "good"}, {"-r"}}) {
        const CliRun bad = run(args);
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_TRUE(bad.err.starts_with("usage: realsuffix-cli ")) << bad.err;
        EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
    }
}

}  // namespace
}  // namespace realsuffix
