// Running out of memory ends the command line with one line and exit code
// 1, whichever way the memory was asked for: never a box to click.
#include "cli/out_of_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace realsuffix::cli {
namespace {

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer ends such a request its own way
// More than any address space holds, 32-bit ones included; read at run
// time, so the compiler doesn't refuse the call it sees.
volatile std::size_t tooMuch = SIZE_MAX / 4 * 3;

TEST(OutOfMemoryDeathTest, OneLineAndExitCodeOne) {
    EXPECT_EXIT(allocateOrExit(tooMuch), testing::ExitedWithCode(1), "^realsuffix-cli: out of memory\n$");
    EXPECT_EXIT(
        {
            installOutOfMemoryHandler();
            // operator new itself: a new-expression of this size is refused
            // by the compiler's own check before any memory is asked for.
            void* block = ::operator new(tooMuch);
            ::operator delete(block);
        },
        testing::ExitedWithCode(1), "^realsuffix-cli: out of memory\n$");
}
#endif

}  // namespace
}  // namespace realsuffix::cli
