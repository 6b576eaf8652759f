// The command line's own answer to running out of memory: one line on
// stderr and exit code 1, so that a script is told and nothing waits for a
// person (the window's fatal box is not for it).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <span>

#include "detect/suffix_detector.h"

namespace realsuffix::cli {

[[noreturn]] void outOfMemory();

// Makes every failed allocation of the C++ library end this way.
void installOutOfMemoryHandler();

// A block of `size` bytes from the C heap, or the end as above.
void* allocateOrExit(std::size_t size);

// A scan buffer of kWorkBufferBytes, taken when first asked for (or handed
// over, from std::malloc) and kept until the object goes; running out of
// memory for it ends the program as above.
class ScanBufferOnce final : public ScanBuffer {
public:
    ScanBufferOnce() = default;
    explicit ScanBufferOnce(char* block) : block_(block) {}
    ScanBufferOnce(const ScanBufferOnce&) = delete;
    ScanBufferOnce& operator=(const ScanBufferOnce&) = delete;
    ~ScanBufferOnce() { std::free(block_); }

    std::span<char> get() override {
        if (block_ == nullptr) block_ = static_cast<char*>(allocateOrExit(kWorkBufferBytes));
        return {block_, kWorkBufferBytes};
    }

private:
    char* block_ = nullptr;
};

}  // namespace realsuffix::cli
