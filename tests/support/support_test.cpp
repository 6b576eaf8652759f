// The test helpers that every suite leans on: a scratch folder that is
// unique and goes with everything in it, and a child process that reports
// its exit code and is ended if it outlives its owner.
#include <gtest/gtest.h>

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
#endif

}  // namespace
}  // namespace realsuffix::test
