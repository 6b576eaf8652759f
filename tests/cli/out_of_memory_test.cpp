// Running out of memory ends the command line with one line and exit code
// 1, whichever way the memory was asked for: never a box to click.
#include "cli/out_of_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace realsuffix::cli {
namespace {

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer ends such a request its own way
// More than any address space holds, but not a size the library refuses
// before asking the system.
constexpr std::size_t kTooMuch = SIZE_MAX / 4;

TEST(OutOfMemoryDeathTest, OneLineAndExitCodeOne) {
    EXPECT_EXIT(allocateOrExit(kTooMuch), testing::ExitedWithCode(1), "^realsuffix-cli: out of memory\n$");
    EXPECT_EXIT(
        {
            installOutOfMemoryHandler();
            char* block = new char[kTooMuch];
            block[0] = 1;
            delete[] block;
        },
        testing::ExitedWithCode(1), "^realsuffix-cli: out of memory\n$");
}
#endif

}  // namespace
}  // namespace realsuffix::cli
