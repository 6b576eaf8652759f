// realsuffix-cli run on Linux trees and in Linux conditions: every line of
// a walk against the literal reference whatever -j, trees swapped for links
// while they are walked, depth past any path, resource limits, sparse files,
// pipes and terminals that stop reading, write errors, names no other system
// takes, mounts. What every platform shares is in cli_end_to_end_test.cpp.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "tests/detect/reference_detector.h"
#include "texts/gbk_texts.h"

namespace realsuffix::cli_test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::RunOptions;
using test::RunResult;
using test::UniqueDescriptor;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

const std::string kUnknownText(kUnknownShown);

class CliRunTest : public CliTest {
protected:
    // Runs the program under the shell's `limits` ("ulimit -n 64").
    RunResult runLimited(const std::string& limits, std::vector<std::string> args) const {
        args.insert(args.begin(), {"-c", limits + " && exec \"$0\" \"$@\"", cliProgram().string()});
        RunOptions options;
        options.folder = folder_;
        return test::runProgram("/bin/sh", args, options);
    }

    // Runs the program with its standard output going into `output`.
    RunResult runInto(int output, const std::vector<std::string>& args) const {
        RunOptions options;
        options.output = output;
        return run(args, options);
    }

    static RunOptions fed(std::string input) {
        RunOptions options;
        options.input = std::move(input);
        return options;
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
    const RunResult one = run({"-r", "-j", "1", "tree"});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(one.out, expected);
    // -j goes up to a few threads per processor: 8 on any machine.
    for (const char* jobs : {"2", "8"}) {
        const RunResult many = run({"-r", "-j", jobs, "tree"});
        EXPECT_EQ(many.exitCode, 0) << jobs;
        EXPECT_EQ(many.out, one.out) << "-j " << jobs;
    }
    // A trailing separator isn't doubled; brief lines are the results alone.
    EXPECT_EQ(run({"-r", "tree/"}).out, expected);
    std::string brief;
    for (const auto& file : files) brief += shown(reference::detect(file.second)) + "\n";
    EXPECT_EQ(run({"-rb", "tree"}).out, brief);
}

// --- trees that change, grow deep, or run out of room ------------------------

// Swaps two names in a loop in a second process, as another user acting
// on the tree at the same time would, until stopped.
class Swapper {
public:
    Swapper(const fs::path& a, const fs::path& b) {
        child_ = fork();
        if (child_ == 0) {
            for (;;) renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
        }
    }
    Swapper(const Swapper&) = delete;
    Swapper& operator=(const Swapper&) = delete;
    ~Swapper() {
        if (child_ <= 0) return;
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }

private:
    pid_t child_ = -1;
};

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

TEST_F(CliRunTest, SwapsForLinksNeverLeadOutsideTheTree) {
    // "outside" stands for a folder of root's the tree's owner may not touch;
    // its files say .dll or .exe, the tree's say .zip, so a result line from
    // it shows in the output. In the tree a folder is swapped with a link to
    // it, and a file with a link to one of its files, over and over.
    constexpr int kFiles = 40;
    const fs::path outside = folder_ / "outside";
    fs::create_directories(outside);
    for (int n = 0; n < kFiles; ++n) writeFile(outside / ("secret" + std::to_string(n)), "MZ secret");
    const std::set<std::string> outsideNames = namesIn(outside);
    struct Mode {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
    };
    const Mode modes[] = {
        {"rename", {"--rename", "-r", "t"}, {}},
        {"rename by link and unlink", {"--rename", "-r", "t"}, {"REALSUFFIX_TEST_LINK_RENAME=1"}},
        {"dry run", {"--rename", "-n", "-r", "t"}, {}},
        {"several threads", {"--rename", "-j", "4", "-r", "t"}, {}},
    };
    constexpr int kTrials = 10;
    int trials = 0, trialsThatLeft = 0;
    for (const Mode& mode : modes) {
        for (int trial = 0; trial < kTrials; ++trial, ++trials) {
            fs::remove_all(folder_ / "t");
            fs::create_directories(folder_ / "t" / "sub");
            for (int n = 0; n < kFiles; ++n) writeFile(folder_ / "t" / "sub" / ("f" + std::to_string(n)), "PK");
            writeFile(folder_ / "t" / "file", "PK");
            fs::create_directory_symlink("../outside", folder_ / "t" / "sub-link");
            fs::create_symlink("../outside/secret0", folder_ / "t" / "file-link");
            RunResult result;
            {
                const Swapper folders(folder_ / "t" / "sub", folder_ / "t" / "sub-link");
                const Swapper files(folder_ / "t" / "file", folder_ / "t" / "file-link");
                RunOptions options;
                options.environment = mode.env;
                result = run(mode.args, options);
            }
            bool left = namesIn(outside) != outsideNames || result.out.find(".dll") != std::string::npos ||
                        result.out.find("secret") != std::string::npos;
            for (const fs::directory_entry& entry : fs::directory_iterator(outside))
                left = left || readFile(entry.path()) != "MZ secret";
            EXPECT_FALSE(left) << mode.name << ", trial " << trial << ": outside the tree\n" << result.out;
            if (left) ++trialsThatLeft;
        }
    }
    std::cout << "[ figures  ] " << trials << " race trials, " << trialsThatLeft
              << " of them reached outside the tree\n";
}

// A chain of `depth` folders named "d" under `root`, made and removed a
// level at a time: the whole path is far longer than any path the system
// takes.
void makeDeepChain(const fs::path& root, int depth, const std::string& content) {
    fs::create_directories(root);
    int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < depth && folder >= 0; ++level) {
        mkdirat(folder, "d", 0700);
        const int child = openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        folder = child;
    }
    const int file = openat(folder, "bottom", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (file >= 0 && write(file, content.data(), content.size()) < 0) ADD_FAILURE() << "write";
    close(file);
    close(folder);
}

void removeDeepChain(const fs::path& root, int depth) {
    int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < depth && folder >= 0; ++level) {
        const int child = openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        folder = child;
    }
    unlinkat(folder, "bottom", 0);
    for (int level = 0; level < depth && folder >= 0; ++level) {
        const int parent = openat(folder, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        folder = parent;
        unlinkat(folder, "d", AT_REMOVEDIR);
    }
    close(folder);
    fs::remove_all(root);
}

TEST_F(CliRunTest, AnyDepthWithASmallStackAndFewDescriptors) {
    constexpr int kDepth = 20000;
    makeDeepChain(folder_ / "t", kDepth, "PK");
    std::string bottom = "t";
    for (int level = 0; level < kDepth; ++level) bottom += "/d";
    bottom += "/bottom";
    for (const char* jobs : {"1", "4"}) {
        const auto start = std::chrono::steady_clock::now();
        const RunResult result = runLimited("ulimit -s 256 && ulimit -n 64", {"-j", jobs, "--rename", "-r", "t"});
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, bottom + ": .zip\n" + bottom + " -> " + bottom + ".zip\n") << "-j " << jobs;
        std::cout << "[ figures  ] " << kDepth << " nested folders, -j " << jobs << ": " << took.count() << " s\n";
        // Back to the old name for the next run.
        const RunResult again = runLimited("ulimit -s 256 && ulimit -n 64", {"-j", jobs, "-r", "t"});
        EXPECT_EQ(again.out, bottom + ".zip: .zip\n");
        std::string renamed = bottom + ".zip";
        fs::path base = folder_;
        int folder = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        for (std::size_t at = 0; folder >= 0;) {
            const std::size_t slash = renamed.find('/', at);
            if (slash == std::string::npos) {
                renameat(folder, renamed.substr(at).c_str(), folder, "bottom");
                break;
            }
            const int child = openat(folder, renamed.substr(at, slash - at).c_str(), O_RDONLY | O_DIRECTORY);
            close(folder);
            folder = child;
            at = slash + 1;
        }
        close(folder);
    }
    removeDeepChain(folder_ / "t", kDepth);
}

TEST_F(CliRunTest, WriteErrorsStopTheRunWithTheReason) {
    fs::create_directories(folder_ / "t");
    for (int n = 0; n < 3000; ++n) writeFile(folder_ / "t" / ("file-with-a-longer-name-" + std::to_string(n)), "PK");
    const UniqueDescriptor full(open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full);
    const RunResult noSpace = runInto(full.get(), {"-r", "t"});
    EXPECT_EQ(noSpace.exitCode, 1);
    EXPECT_EQ(noSpace.err, "realsuffix-cli: write error: No space left on device\n");

    // A reader that has gone, with SIGPIPE ignored as some shells and
    // runners leave it (the child keeps what is ignored here): the program
    // is told EPIPE and must stop.
    test::Pipe readerGone = test::Pipe::make();
    readerGone.read.reset();
    const auto previous = signal(SIGPIPE, SIG_IGN);
    const RunResult piped = runInto(readerGone.write.get(), {"-r", "t"});
    signal(SIGPIPE, previous);
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_EQ(piped.err, "realsuffix-cli: write error: Broken pipe\n");
}

TEST_F(CliRunTest, AnInterruptedRunHasPrintedEveryRenameItMade) {
    // The reader stops reading: the program fills the terminal's or pipe's
    // buffer and waits, and is interrupted there. Every file renamed by
    // then must have its line; at most the rename under way when the
    // signal came may lack it.
    struct Output {
        const char* name;
        bool terminal;
    };
    for (const Output output : {Output{"terminal", true}, Output{"pipe", false}}) {
        fs::remove_all(folder_ / "t");
        fs::create_directories(folder_ / "t");
        for (int n = 0; n < 3000; ++n)
            writeFile(folder_ / "t" / ("file-with-a-longer-name-" + std::to_string(n)), "PK");
        test::Pipe ends;
        if (output.terminal) {
            int reader = -1, writer = -1;
            ASSERT_EQ(openpty(&reader, &writer, nullptr, nullptr, nullptr), 0);
            ends.read.reset(reader);
            ends.write.reset(writer);
            // Only the copy the child is given goes into it.
            fcntl(reader, F_SETFD, FD_CLOEXEC);
            fcntl(writer, F_SETFD, FD_CLOEXEC);
        } else {
            ends = test::Pipe::make();
        }
        test::ChildOptions options;
        options.streams.output = ends.write.get();
        options.folder = folder_;
        test::ChildProcess child({cliProgram().string(), "--rename", "-r", "t"}, options);
        ends.write.reset();
        ASSERT_TRUE(child.started());
        // Once the first line is out, a moment for the buffer to fill.
        pollfd firstLine{ends.read.get(), POLLIN, 0};
        EXPECT_EQ(poll(&firstLine, 1, 30000), 1) << output.name << ": nothing printed";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(child.processId(), SIGINT);
        EXPECT_EQ(child.exitCode(30000), 128 + SIGINT) << output.name << ": the run ended before the interrupt";
        std::string printed = test::readAll(ends.read.get());
        std::erase(printed, '\r');
        std::size_t renamedOnDisk = 0, renamedAndTold = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / "t")) {
            const std::string name = entry.path().filename();
            if (!name.ends_with(".zip")) continue;
            ++renamedOnDisk;
            const std::string old = "t/" + name.substr(0, name.size() - 4);
            if (printed.find(old + " -> " + old + ".zip\n") != std::string::npos) ++renamedAndTold;
        }
        EXPECT_GT(renamedOnDisk, 0u) << output.name;
        EXPECT_LE(renamedOnDisk - renamedAndTold, 1u)
            << output.name << ": renamed " << renamedOnDisk << ", told " << renamedAndTold;
    }
}

TEST_F(CliRunTest, ThreadsThatCantStartLeaveTheWorkToTheOthers) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit leaves";
#else
    const auto files = makeTree(folder_ / "tree");
    const std::string expected = expectedListing("tree", files);
    // An address-space limit lets a few threads' stacks in, not 8, or,
    // tighter, only the calling thread's scan buffer and no other thread; a
    // process limit (not binding on root) lets none.
    std::vector<std::string> limits = {"ulimit -v 40000", "ulimit -s 8192 && ulimit -v 16000"};
    if (geteuid() != 0) limits.push_back("ulimit -u 1");
    for (const std::string& limit : limits) {
        const RunResult result = runLimited(limit, {"-j", "8", "-r", "tree"});
        EXPECT_EQ(result.exitCode, 0) << limit << ": " << result.err;
        EXPECT_EQ(result.out, expected) << limit;
    }
#endif
}

// Where the system refuses a worker a descriptor table of its own, or the
// copies of the walk's folders into it, the files are still read, by the
// worker on the shared table or by the calling thread: the same listing as
// one thread gives.
TEST_F(CliRunTest, WorkersRefusedTheirOwnTablesStillReadEveryFile) {
    for (const std::string folder : {"a", "a/b", "c"}) {
        for (int index = 0; index < 150; ++index) {
            const std::string name = folder + "/f" + std::to_string(index) + (index % 2 == 0 ? ".bin" : ".txt");
            writeMakingFolders("tree/" + name, index % 3 == 0 ? "PK\x03\x04 zip" : "%PDF-1.4 nothing more");
        }
    }
    const RunResult alone = run({"-j", "1", "-r", "tree"});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    for (const std::string refusal : {"unshare", "copies"}) {
        RunOptions options;
        options.folder = folder_;
        const RunResult result = test::runProgram(REALSUFFIX_REFUSING_SYSTEM,
                                                  {refusal, cliProgram().string(), "-j", "4", "-r", "tree"}, options);
        EXPECT_EQ(result.exitCode, 0) << refusal << ": " << result.err;
        EXPECT_EQ(result.out, alone.out) << refusal;
    }
}

TEST_F(CliRunTest, ReasonsAreExact) {
    writeFile(folder_ / "plain", "PK");
    fs::create_directories(folder_ / "folder");
    mkfifo((folder_ / "fifo").c_str(), 0600);
    const std::string longName(300, 'n');
    const std::string nearlyLong(252, 'm');  // its new name, with ".zip", is 256 bytes
    writeFile(folder_ / nearlyLong, "PK");
    struct ReasonCase {
        std::vector<std::string> args;
        std::string reason;
    };
    const ReasonCase cases[] = {
        {{"missing"}, "realsuffix-cli: missing: no such file\n"},
        {{"plain/inside"}, "realsuffix-cli: plain/inside: no such file\n"},
        {{longName}, "realsuffix-cli: " + longName + ": File name too long\n"},
        {{"folder"}, "realsuffix-cli: folder: is a folder\n"},
        {{"fifo"}, "realsuffix-cli: fifo: not a regular file\n"},
        {{"-r", "missing-folder"}, "realsuffix-cli: missing-folder: no such file\n"},
        {{"--rename", "-n", nearlyLong},
         "realsuffix-cli: would fail: " + nearlyLong + " -> " + nearlyLong + ".zip: File name too long\n"},
        {{"--rename", nearlyLong}, "realsuffix-cli: " + nearlyLong + ": File name too long\n"},
    };
    for (const ReasonCase& c : cases) {
        const RunResult result = run(c.args);
        EXPECT_EQ(result.err, c.reason) << c.args.back().substr(0, 20);
        EXPECT_EQ(result.exitCode, 1) << c.args.back().substr(0, 20);
    }
}

// A file of `size` bytes with `pieces` written at their offsets and holes
// (no blocks on disk) everywhere else; false when the file system can't
// tell where the holes are.
bool makeSparseFile(const fs::path& path, std::uint64_t size,
                    const std::vector<std::pair<std::uint64_t, std::string>>& pieces) {
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = out >= 0 && ftruncate(out, static_cast<off_t>(size)) == 0;
    for (const auto& [offset, bytes] : pieces)
        written = written && pwrite(out, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
                                 static_cast<ssize_t>(bytes.size());
    const bool holesKnown = written && lseek(out, 0, SEEK_HOLE) < static_cast<off_t>(size);
    close(out);
    return holesKnown;
}

std::string whyLine(const std::string& name, const reference::Outcome& outcome) {
    return name + ": " + shown(outcome.result) +
           (outcome.rule == 0 ? std::string(" (no rule matched)")
                              : " (rule " + std::to_string(outcome.rule) + ": \"" + outcome.signature + "\" at byte " +
                                    std::to_string(outcome.position) + ")") +
           "\n";
}

TEST_F(CliRunTest, SparseFilesAreDecidedWithoutReadingTheirHoles) {
    // Each layout's result and position equal the reference's on the same
    // bytes, with holes large and small, a signature split by a hole (no
    // match), and one near the end of 15 TiB, decided in well under a second.
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    struct Layout {
        const char* name;
        std::uint64_t size;
        std::vector<std::pair<std::uint64_t, std::string>> pieces;
    };
    const Layout layouts[] = {
        {"split", 12 * kMiB, {{0, "xx"}, {5 * kMiB - 2, "Wo"}, {7 * kMiB, "rd"}, {10 * kMiB, "Excel"}}},
        {"small holes", 6 * kMiB, {{0, "xx"}, {2 * kMiB, "x"}, {2 * kMiB + 200000, "y"}, {4 * kMiB + 3, "Word"}}},
        {"front hole", 4 * kMiB, {{4096 * 3, "Excel"}, {3 * kMiB, "Word"}}},
        {"nothing", 4 * kMiB, {{3 * kMiB, "W"}}},
    };
    std::vector<std::string> args{"--why"};
    std::string expected;
    for (const Layout& layout : layouts) {
        if (!makeSparseFile(folder_ / layout.name, layout.size, layout.pieces))
            GTEST_SKIP() << "this file system doesn't tell where its holes are";
        std::string dense(layout.size, '\0');
        for (const auto& [offset, bytes] : layout.pieces) dense.replace(offset, bytes.size(), bytes);
        args.push_back(layout.name);
        expected += whyLine(layout.name, reference::decide(dense));
    }
    EXPECT_EQ(run(args).out, expected);

    constexpr std::uint64_t kHuge = std::uint64_t{15} << 40;
    ASSERT_TRUE(makeSparseFile(folder_ / "huge", kHuge, {{kHuge - 100, "Word"}}));
    const auto start = std::chrono::steady_clock::now();
    const RunResult huge = run({"--why", "huge"});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(huge.out, "huge: .doc (rule 19: \"Word\" at byte " + std::to_string(kHuge - 99) + ")\n");
    EXPECT_LT(took.count(), 1.0);
    std::cout << "[ figures  ] a 15 TiB sparse file decided in " << took.count() << " s\n";
}

// --- input for scripts and output for programs --------------------------------

// Runs the program with `args` on a pipe this test writes `zeros` zero
// bytes and then `tail` into; returns the program's peak resident memory in
// KiB, read from /proc just before its input ends (-1 when unknown), with
// its output in `out`.
long streamAndMeasure(const fs::path& out, std::vector<std::string> args, std::uint64_t zeros,
                      const std::string& tail) {
    test::Pipe feed = test::Pipe::make();
    const UniqueDescriptor output(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!feed.read || !output) return -1;
    test::ChildOptions options;
    options.streams = {feed.read.get(), output.get(), test::kNoHandle};
    args.insert(args.begin(), cliProgram().string());
    test::ChildProcess child(std::move(args), options);
    feed.read.reset();
    // A program that dies early must fail the test, not kill it.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const std::vector<char> block(1 << 20, '\0');
    bool fed = child.started();
    for (std::uint64_t left = zeros; fed && left > 0;) {
        const ssize_t wrote = ::write(feed.write.get(), block.data(), std::min<std::uint64_t>(left, block.size()));
        fed = wrote > 0;
        left -= fed ? static_cast<std::uint64_t>(wrote) : 0;
    }
    fed = fed && ::write(feed.write.get(), tail.data(), tail.size()) == static_cast<ssize_t>(tail.size());
    long peak = -1;
    std::ifstream status("/proc/" + std::to_string(child.processId()) + "/status");
    for (std::string line; fed && std::getline(status, line);)
        if (line.starts_with("VmHWM:")) peak = std::stol(line.substr(6));
    feed.write.reset();
    EXPECT_EQ(child.exitCode(600000), 0);
    std::signal(SIGPIPE, previous);
    return peak;
}

TEST_F(CliRunTest, StandardInputFromAPipeTakesBoundedMemory) {
    // 3 GiB through a pipe, the keyword at the very end.
    const long peak = streamAndMeasure(folder_ / "out", {"-b", "-"}, std::uint64_t{3} << 30, "Excel");
    EXPECT_EQ(readFile(folder_ / "out"), ".xls\n");
    EXPECT_GT(peak, 0) << "the peak couldn't be read";
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(peak, 16 * 1024) << "KiB at the peak";
#endif
    std::cout << "[ figures  ] 3 GiB from a pipe with a peak of " << peak << " KiB\n";
}

// Names a script may meet: spaces, a newline, bytes that aren't UTF-8, a
// leading dash.
const std::vector<std::pair<std::string, std::string>> kOddNames = {
    {"two words", "PK\x03\x04"},     {"line\nbreak", "%PDF-1.4"}, {"latin1-\xE9t\xE9", "GIF89a"}, {"-dash", "MZ"},
    {" lead and trail ", "nothing"},
};

TEST_F(CliRunTest, PathListsTakeAnyNameAndComeAfterTheArguments) {
    fs::create_directories(folder_ / "d" / "sub");
    for (const auto& [name, content] : kOddNames) writeFile(folder_ / "d" / name, content);
    writeFile(folder_ / "d" / "sub" / "inner", "BM");
    writeFile(folder_ / "first", "ID3x");
    std::string nulList, lineList, expected;
    for (const auto& [name, content] : kOddNames) {
        nulList += "d/" + name + '\0';
        if (name.find('\n') == std::string::npos) lineList += "d/" + name + "\n";
    }
    const auto line = [](const std::string& path, const std::string& content) {
        return path + ": " + shown(reference::detect(content)) + "\n";
    };
    std::string expectedNul = line("first", "ID3x"), expectedLines = expectedNul;
    for (const auto& [name, content] : kOddNames) {
        expectedNul += line("d/" + name, content);
        if (name.find('\n') == std::string::npos) expectedLines += line("d/" + name, content);
    }
    // -r walks a listed folder; the last record may lack its end.
    nulList += "d/sub";
    lineList += "d/sub";
    expectedNul += line("d/sub/inner", "BM");
    expectedLines += line("d/sub/inner", "BM");
    writeFile(folder_ / "list0", nulList);
    writeFile(folder_ / "list", lineList);

    struct ListCase {
        const char* name;
        std::vector<std::string> args;
        RunOptions options;
        const std::string& expected;
    };
    const ListCase cases[] = {
        {"NUL records from a file", {"-r", "first", "--files0-from", "list0"}, {}, expectedNul},
        {"NUL records from a pipe", {"-r", "--files0-from", "-", "first"}, fed(nulList), expectedNul},
        {"lines from a file", {"-r", "--files-from", "list", "first"}, {}, expectedLines},
        {"lines from a pipe, 8 jobs", {"-j8", "-r", "--files-from=-", "first"}, fed(lineList), expectedLines},
    };
    for (const ListCase& c : cases) {
        const RunResult result = run(c.args, c.options);
        EXPECT_EQ(result.out, c.expected) << c.name;
        EXPECT_EQ(result.err, "") << c.name;
        EXPECT_EQ(result.exitCode, 0) << c.name;
    }

    // Records that name no path are told by their number and passed over;
    // an empty one is a missing file; a list that isn't there is told.
    writeFile(folder_ / "bad", "first\n\n" + std::string(70000, 'x') + "\nnul\0inside\nfirst\n"s);
    const RunResult bad = run({"--files-from", "bad", "--files0-from", "absent"});
    EXPECT_EQ(bad.out, line("first", "ID3x") + ": " + kUnknownText + "\n" + line("first", "ID3x"));
    EXPECT_EQ(bad.err,
              "realsuffix-cli: : no such file\n"
              "realsuffix-cli: bad: record 3: longer than 65536 bytes\n"
              "realsuffix-cli: bad: record 4: holds a NUL byte\n"
              "realsuffix-cli: absent: no such file\n");
    EXPECT_EQ(bad.exitCode, 1);
}

// A reader of -0 output: "PATH\0RESULT\n" records, with "PATH\0NEWPATH\0"
// renames after the result record of their path.
std::vector<std::pair<std::string, std::string>> readNullRecords(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> records;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t nul = out.find('\0', at);
        const std::string path = out.substr(at, nul - at);
        const std::size_t end = out.find('\n', nul);
        if (!records.empty() && out.compare(nul + 1, records.back().first.size(), records.back().first) == 0 &&
            path == records.back().first) {
            const std::size_t renameEnd = out.find('\0', nul + 1);
            records.emplace_back(path, "-> " + out.substr(nul + 1, renameEnd - nul - 1));
            at = renameEnd + 1;
            continue;
        }
        records.emplace_back(path, out.substr(nul + 1, end - nul - 1));
        at = end + 1;
    }
    return records;
}

std::string fromBase64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0, count = 0;
    for (char c : text) {
        if (c == '=') break;
        bits = (bits << 6) | static_cast<unsigned>(alphabet.find(c));
        if ((count += 6) >= 8) bytes += static_cast<char>((bits >> (count -= 8)) & 0xFF);
    }
    return bytes;
}

// A reader of the flat objects of --json: every value as its text (strings
// unescaped, "_base64" keys decoded under the plain key).
std::map<std::string, std::string> readJsonObject(const std::string& line) {
    std::map<std::string, std::string> object;
    std::size_t at = 1;
    const auto readString = [&] {
        std::string text;
        for (++at; line[at] != '"'; ++at) {
            if (line[at] != '\\') {
                text += line[at];
                continue;
            }
            const char escaped = line[++at];
            if (escaped == 'u') {
                text += static_cast<char>(std::stoi(line.substr(at + 1, 4), nullptr, 16));
                at += 4;
            } else {
                text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped == 'r' ? '\r' : escaped;
            }
        }
        ++at;
        return text;
    };
    while (at < line.size() && line[at] == '"') {
        std::string key = readString();
        ++at;  // ':'
        std::string value;
        if (line[at] == '"') {
            value = readString();
        } else {
            const std::size_t end = line.find_first_of(",}", at);
            value = line.substr(at, end - at);
            at = end;
        }
        if (key.ends_with("_base64")) {
            key.resize(key.size() - 7);
            value = fromBase64(value);
        }
        object[key] = value;
        ++at;  // ',' or '}'
    }
    return object;
}

TEST_F(CliRunTest, NullAndJsonOutputReadBackToTheNamesAndResults) {
    fs::create_directories(folder_ / "t" / "in side");
    std::map<std::string, std::string> expected;  // path -> result as printed
    std::map<std::string, std::string> expectedJson;
    for (const auto& [name, content] : kOddNames) {
        writeFile(folder_ / "t" / name, content);
        writeFile(folder_ / "t" / "in side" / name, content);
        for (const std::string& path : {"t/" + name, "t/in side/" + name}) {
            expected[path] = shown(reference::detect(content));
        }
    }
    const RunResult nul = run({"-0", "-j", "1", "-r", "t"});
    EXPECT_EQ(run({"-0", "-j", "8", "-r", "t"}).out, nul.out);
    std::map<std::string, std::string> seen;
    for (const auto& [path, result] : readNullRecords(nul.out)) seen[path] = result;
    EXPECT_EQ(seen, expected);

    const RunResult json = run({"--json", "-j", "1", "-r", "t"});
    EXPECT_EQ(run({"--json", "-j", "8", "-r", "t"}).out, json.out);
    EXPECT_NE(json.out.find("\"path_base64\":"), std::string::npos) << "the Latin-1 name isn't UTF-8";
    std::istringstream lines(json.out);
    std::string line;
    seen.clear();
    while (std::getline(lines, line)) {
        const auto object = readJsonObject(line);
        seen[object.at("path")] = object.at("result");
        const reference::Outcome outcome = reference::decide(readFile(folder_ / object.at("path")));
        EXPECT_EQ(object.at("rule"), std::to_string(outcome.rule)) << line;
        EXPECT_EQ(object.at("position"), std::to_string(outcome.position)) << line;
        EXPECT_EQ(object.at("signature"), outcome.rule == 0 ? "" : outcome.signature) << line;
    }
    EXPECT_EQ(seen, expected);

    // Renames: -0 with -n gives the records --rename gives; --json tells
    // done or why not.
    writeFile(folder_ / "t" / "two words.zip", "taken");
    const RunResult dry0 = run({"-0", "--rename", "-n", "t/two words", "t/line\nbreak"});
    EXPECT_EQ(dry0.out, "t/two words\0.zip\nt/line\nbreak\0.pdf\nt/line\nbreak\0t/line\nbreak.pdf\0"s);
    EXPECT_EQ(dry0.err,
              "realsuffix-cli: would fail: t/two words -> t/two words.zip: "
              "a file or folder of the new name exists\n");
    const std::string renameObjects =
        "{\"from\":\"t/two words\",\"to\":\"t/two words.zip\",\"done\":false,"
        "\"reason\":\"a file or folder of the new name exists\"}\n";
    const RunResult dryJson = run({"--json", "--rename", "-n", "t/two words", "t/-dash"});
    EXPECT_EQ(dryJson.out,
              "{\"path\":\"t/two words\",\"result\":\".zip\",\"rule\":18,\"signature\":\"PK\",\"position\":1}\n" +
                  renameObjects +
                  "{\"path\":\"t/-dash\",\"result\":\".dll\xE6\x88\x96.exe\",\"rule\":14,\"signature\":\"MZ\","
                  "\"position\":1}\n{\"from\":\"t/-dash\",\"to\":\"t/-dash.dll\xE6\x88\x96.exe\",\"done\":false}\n");
    EXPECT_EQ(dryJson.exitCode, 1);
    const RunResult realJson = run({"--json", "--rename", "t/-dash", "missing"});
    EXPECT_EQ(realJson.out,
              "{\"path\":\"t/-dash\",\"result\":\".dll\xE6\x88\x96.exe\",\"rule\":14,\"signature\":\"MZ\","
              "\"position\":1}\n{\"from\":\"t/-dash\",\"to\":\"t/-dash.dll\xE6\x88\x96.exe\",\"done\":true}\n"
              "{\"path\":\"missing\",\"result\":\"" +
                  kUnknownText + "\",\"rule\":0,\"signature\":\"\",\"position\":0,\"reason\":\"no such file\"}\n");
    EXPECT_EQ(realJson.err, "realsuffix-cli: missing: no such file\n");
}

TEST_F(CliRunTest, MisnamedListsExactlyWhatRenameWouldRename) {
    const auto files = makeTree(folder_ / "tree");
    writeFile(folder_ / "tree" / "already.zip", "PK");
    writeFile(folder_ / "tree" / "CASE.ZIP", "PK");
    std::set<std::string> wouldRename;
    std::istringstream dry(run({"--rename", "-n", "-r", "tree"}).out);
    for (std::string line; std::getline(dry, line);)
        if (line.starts_with("would rename ")) wouldRename.insert(line.substr(13, line.find(" -> ") - 13));
    EXPECT_FALSE(wouldRename.empty());
    for (const char* jobs : {"1", "8"}) {
        const RunResult misnamed = run({"--misnamed", "-j", jobs, "-r", "tree", "missing"});
        std::set<std::string> listed;
        std::istringstream lines(misnamed.out);
        for (std::string line; std::getline(lines, line);) listed.insert(line.substr(0, line.rfind(": ")));
        EXPECT_EQ(listed, wouldRename) << "-j " << jobs;
        EXPECT_EQ(misnamed.err, "realsuffix-cli: missing: no such file\n");
        EXPECT_EQ(misnamed.exitCode, 1);
    }
}

// A tmpfs mounted inside the tree for the test's life.
class TmpfsMount {
public:
    explicit TmpfsMount(const fs::path& at) : at_(at) {
        fs::create_directories(at);
        mounted_ = mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    ~TmpfsMount() {
        if (mounted_) umount(at_.c_str());
    }
    bool mounted() const { return mounted_; }

private:
    fs::path at_;
    bool mounted_ = false;
};

TEST_F(CliRunTest, OneFileSystemStaysOutOfAMountInsideTheTree) {
    TmpfsMount mount(folder_ / "t" / "m");
    writeFile(folder_ / "t" / "a", "PK");
    if (!mount.mounted()) GTEST_SKIP() << "this test can't mount a tmpfs here (needs root or a user namespace)";
    writeFile(folder_ / "t" / "m" / "inside", "BM");
    writeFile(folder_ / "t" / "z", "GIF8");
    EXPECT_EQ(run({"-r", "t"}).out, "t/a: .zip\nt/m/inside: .bmp\nt/z: .gif\n");
    EXPECT_EQ(run({"-rx", "t"}).out, "t/a: .zip\nt/z: .gif\n");
    // The mount given as an argument is its own file system.
    EXPECT_EQ(run({"-x", "-r", "t/m"}).out, "t/m/inside: .bmp\n");
}

TEST_F(CliRunTest, OneBigFileSplitOverThreadsGivesTheOneThreadAnswer) {
    // 64 MiB in parts of 8 MiB: keywords across a seam, just after one,
    // and an earlier rule's keyword in a later part than a later rule's.
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    struct BigCase {
        const char* name;
        std::vector<std::pair<std::size_t, std::string>> pieces;
    };
    const BigCase cases[] = {
        {"across a seam", {{16 * kMiB - 2, "Word"}, {40 * kMiB, "Excel"}}},
        {"after a seam", {{24 * kMiB, "Excel"}, {8 * kMiB - 1, "W"}}},
        {"the first part loses", {{60 * kMiB + 3, "Word"}, {32 * kMiB - 4, "Excel"}}},
        {"nothing", {{48 * kMiB - 3, "Wor"}, {48 * kMiB + 1, "d"}}},
    };
    std::vector<std::string> args;
    std::string expected;
    for (const BigCase& c : cases) {
        std::string content(64 * kMiB, '.');
        for (const auto& [offset, bytes] : c.pieces) content.replace(offset, bytes.size(), bytes);
        writeFile(folder_ / c.name, content);
        args.push_back(c.name);
        expected += whyLine(c.name, reference::decide(content));
    }
    // Each argument large enough is scanned on all the threads -j allows,
    // one after the other; with -j 1 on one.
    for (const char* jobs : {"1", "2", "8"}) {
        std::vector<std::string> withJobs = {"--why", "-j", jobs};
        withJobs.insert(withJobs.end(), args.begin(), args.end());
        EXPECT_EQ(run(withJobs).out, expected) << "-j " << jobs;
    }
}

}  // namespace
}  // namespace realsuffix::cli_test
