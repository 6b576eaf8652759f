// realsuffix-cli run as a user runs it, in a scratch folder of the test's
// own: the natively built program on Linux, realsuffix-cli.exe beside the
// test program on Windows (under Wine here). What it prints is compared as
// bytes: the ANSI code page's (GBK, 936) on Windows, UTF-8 on Linux.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "texts/gbk_texts.h"

namespace realsuffix::cli_test {

inline constexpr bool kOnWindows =
#ifdef _WIN32
    true;
#else
    false;
#endif

// The two results that aren't ASCII as the program prints them here.
inline constexpr std::string_view kUnknownShown = kOnWindows ? texts::kUnknown : texts::kUnknownUtf8;
inline constexpr std::string_view kDllOrExeShown = kOnWindows ? texts::kDllOrExe : texts::kDllOrExeUtf8;

// A result of the detection (GBK bytes, as the engine and the reference
// give it) as the program prints it here.
inline std::string shown(std::string_view result) {
    if (result == texts::kUnknown) return std::string(kUnknownShown);
    if (result == texts::kDllOrExe) return std::string(kDllOrExeShown);
    return std::string(result);
}

inline std::filesystem::path cliProgram() {
#ifdef _WIN32
    return test::besideThisProgram(L"realsuffix-cli.exe");
#else
    return REALSUFFIX_CLI;
#endif
}

class CliTest : public test::ScratchFolderTest {
protected:
    CliTest() : ScratchFolderTest("realsuffix-cli") {}

    // Runs the program in the test's folder. On Windows the arguments are
    // UTF-8 and arrive as the UTF-16 they encode, and the lines it ends
    // with CR LF, as a text stream does there, are given back ending in LF.
    test::RunResult run(const std::vector<std::string>& args, test::RunOptions options = {}) const {
        options.folder = folder_;
        test::RunResult result = test::runProgram(cliProgram(), args, options);
        EXPECT_FALSE(result.timedOut) << "realsuffix-cli " << (args.empty() ? "" : args.front()) << "...";
        if constexpr (kOnWindows) {
            result.out = linesEndingInLf(result.out, "stdout");
            result.err = linesEndingInLf(result.err, "stderr");
        }
        return result;
    }

private:
    static std::string linesEndingInLf(const std::string& text, const char* stream) {
        std::string lf;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
            if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) ADD_FAILURE() << "a bare LF in " << stream;
            lf += text[at];
        }
        return lf;
    }
};

}  // namespace realsuffix::cli_test
