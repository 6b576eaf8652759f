// Reading an open file at a given offset, from any thread, without moving a
// shared file position.
#pragma once

#include <cstddef>
#include <cstdint>

namespace realsuffix {

enum class PositionedReadStatus {
    ok,         // `count` bytes came; 0 at the end of the file
    notCached,  // asked only for bytes in memory, and they weren't
    failed,
};

struct PositionedRead {
    PositionedReadStatus status = PositionedReadStatus::failed;
    std::size_t count = 0;
};

// Reads up to `capacity` bytes at `offset` of the file open for reading as
// `handle` (a POSIX descriptor or a Windows handle, as NativeFilePolicy
// holds it). With `onlyIfCached`, a read that would wait for the disk answers
// notCached instead where the system can tell (Linux); elsewhere it reads as
// usual.
PositionedRead readAt(std::intptr_t handle, std::uint64_t offset, char* dest, std::size_t capacity, bool onlyIfCached);

// Asks the system to start reading `length` bytes at `offset` of the file
// into memory without waiting for them (nothing where it can't).
void startReading(std::intptr_t handle, std::uint64_t offset, std::uint64_t length);

}  // namespace realsuffix
