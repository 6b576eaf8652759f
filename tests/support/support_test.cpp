// The test helpers that every suite leans on: a scratch folder that is
// unique and goes with everything in it, a child process that reports its
// exit code and is ended if it outlives its owner, and a program run to
// completion with its input, output and error.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

namespace realsuffix::test {
namespace {

namespace fs = std::filesystem;

TEST(ScratchFolder, UniqueAndGoneWithWhatItHolds) {
    fs::path kept;
    {
        const ScratchFolder first("realsuffix-support");
        const ScratchFolder second("realsuffix-support");
        EXPECT_NE(first.path(), second.path());
        // A name of GBK bytes, written as they are.
        const std::string file = first.write("\xCD\xBC\xC6\xAC.dat", "GIF89a");
        EXPECT_EQ(file, first.bytes() + (fs::path::preferred_separator == '\\' ? "\\" : "/") + "\xCD\xBC\xC6\xAC.dat");
        fs::create_directories(first.path() / "sub" / "deeper");
        first.write("sub/deeper/x.bin", "PK");
        kept = first.path();
        ASSERT_TRUE(fs::exists(kept / "sub" / "deeper" / "x.bin"));
    }
    EXPECT_FALSE(fs::exists(kept));
}

#ifndef _WIN32
TEST(ChildProcess, TellsTheExitCodeAndEndsAChildThatOutlivesIt) {
    ChildProcess exits({"/bin/sh", "-c", "exit 3"});
    ASSERT_TRUE(exits.started());
    EXPECT_EQ(exits.exitCode(10000), std::optional<int>(3));

    pid_t sleeper = 0;
    {
        ChildProcess sleeps({"/bin/sh", "-c", "exec sleep 60"});
        ASSERT_TRUE(sleeps.started());
        EXPECT_EQ(sleeps.exitCode(20), std::nullopt);
        sleeper = sleeps.processId();
    }
    // Ended and reaped: the process id names no process of ours any more.
    EXPECT_NE(::kill(sleeper, 0), 0);

    ChildProcess missing({"/no/such/program"});
    EXPECT_FALSE(missing.started());
}

TEST(RunProgram, FeedsInputAndDrainsOutputAndErrorInItsFolderAndEnvironment) {
    const ScratchFolder folder("realsuffix-support");
    RunOptions options;
    options.input = "fed\n";
    options.folder = folder.path();
    options.environment = {"REALSUFFIX_SUPPORT_VALUE=set", "HOME=replaced"};
    const RunResult run = runProgram(
        "/bin/sh", {"-c", "cat; pwd; echo \"$REALSUFFIX_SUPPORT_VALUE $HOME $0\" >&2; exit 3", "two words"}, options);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "fed\n" + folder.bytes() + "\n");
    EXPECT_EQ(run.err, "set replaced two words\n");
    EXPECT_FALSE(run.timedOut);

    // Far more than a pipe holds on both streams at once, and input the
    // program never reads: nothing waits on anything.
    options = {};
    options.input = std::string(1 << 20, 'i');
    const RunResult big =
        runProgram("/bin/sh", {"-c", "head -c 3000000 /dev/zero; head -c 3000000 /dev/zero >&2"}, options);
    EXPECT_EQ(big.exitCode, 0);
    EXPECT_EQ(big.out.size(), 3000000u);
    EXPECT_EQ(big.err.size(), 3000000u);

    // Without input the program reads an empty one; from a file, the file.
    EXPECT_EQ(runProgram("/bin/cat", {}).out, "");
    options = {};
    options.inputFile = folder.write("input", "from a file");
    EXPECT_EQ(runProgram("/bin/cat", {}, options).out, "from a file");
}

TEST(RunProgram, EndsAProgramThatOutrunsItsTime) {
    RunOptions options;
    options.timeout = std::chrono::milliseconds(200);
    const auto start = std::chrono::steady_clock::now();
    const RunResult run = runProgram("/bin/sh", {"-c", "echo started; exec sleep 60"}, options);
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.out, "started\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(runProgram("/no/such/program", {}).exitCode, -1);
}
#else
TEST(RunProgram, QuotesEachArgumentSoThatItArrivesExactly) {
    const std::vector<std::string> arguments = {
        "plain",
        "two words",
        "",
        "trailing\\",
        "with \\ inside\\",
        "a \"quote\"",
        "\\\"",
        "tab\there ",
        "\xEC\x82\xAC\xEC\xA7\x84 \xE9\x81\x8B",  // 사진 運: outside GBK, and GBK's trail byte '\'
    };
    const std::wstring line = commandLineOf(L"C:\\a folder\\program.exe", arguments);
    int count = 0;
    LPWSTR* parsed = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(parsed, nullptr);
    std::vector<std::wstring> got(parsed, parsed + count);
    LocalFree(parsed);
    ASSERT_EQ(got.size(), arguments.size() + 1);
    EXPECT_EQ(got[0], L"C:\\a folder\\program.exe");
    for (std::size_t index = 0; index < arguments.size(); ++index)
        EXPECT_EQ(got[index + 1], wideOfUtf8(arguments[index])) << arguments[index];
}
#endif

TEST(RunProgram, AddedVariablesComeFirstAndReplaceTheirNamesakes) {
    const std::vector<std::string> added = {"B=new", "C=added"};
    const std::vector<std::string> current = {"=C:=C:\\x", "A=1", "B=old", "BB=kept"};
    EXPECT_EQ(environmentWith(added, current),
              (std::vector<std::string>{"B=new", "C=added", "=C:=C:\\x", "A=1", "BB=kept"}));
}

}  // namespace
}  // namespace realsuffix::test
