// The detection of one open file with the scan of a large one split over
// several threads, for the command line. (The window keeps to one thread and
// uses detect/file_detection.h.)
#pragma once

#include <cstdint>

#include "detect/suffix_detector.h"

namespace realsuffix {

// Detects the regular file open for reading as `handle` (a POSIX descriptor
// or a Windows handle, as the reader holds it) whose size was `sizeAtOpen`
// when it was opened: nothing past it is read, and a file that shrinks ends
// where its bytes do. A file of at least two parts (detect/parallel_scan.h)
// is scanned on up to `threads` threads; the calling thread's part goes
// through `scanBuffer`, each other thread takes a buffer from the heap for
// the call. Positioned reads only: the handle's file position is neither
// used nor moved on POSIX.
Detection detectOpenFile(std::intptr_t handle, std::uint64_t sizeAtOpen, unsigned threads, ScanBuffer& scanBuffer);

}  // namespace realsuffix
