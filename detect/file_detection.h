// The detection of a file on disk, with what decided it or why it couldn't
// be read, for callers that examine many files.
#pragma once

#include <span>

#include "detect/suffix_detector.h"
#include "platform/file_reader.h"
#include "platform/heap.h"

namespace realsuffix {

// A scan buffer of kWorkBufferBytes from the process heap, taken when it is
// first asked for and kept until the object goes: one per thread serves all
// the files that thread examines. Its block comes from `allocate`; when that
// gives none the buffer is empty, and the scan that asked for it gives up
// with the unknown text (a split scan runs on fewer threads instead).
class HeapScanBuffer final : public ScanBuffer {
public:
    explicit HeapScanBuffer(HeapAllocator allocate = heapAlloc) : allocate_(allocate) {}
    std::span<char> get() override;

private:
    HeapAllocator allocate_;
    HeapBlock block_;
};

struct FileDetection {
    // Why the file couldn't be opened; none when it was read (a read error on
    // the way shows in detection.readError).
    OpenFailure openFailure = OpenFailure::none;
    Detection detection;
    int systemError = 0;  // the system's error number behind openFailure
};

// Opens the file named by the ANSI `path` and detects its content. A file that
// can't be opened gives the unknown text and the reason.
FileDetection detectFile(const char* path, ScanBuffer& scanBuffer);
// The same for a file the caller opened (or failed to).
FileDetection detectFile(ReadOnlyFile file, ScanBuffer& scanBuffer);

#ifdef _WIN32
// The same for the file of the exact UTF-16 `name` (see ReadOnlyFile::open).
FileDetection detectFile(const wchar_t* name, ScanBuffer& scanBuffer);
#endif

// Reads the file named by `path` (an ANSI path) and returns its result text.
// An empty path, a file that can't be opened or read, a folder, a device or a
// pipe gives the unknown text. Every result text is a whole literal, so the
// view's bytes are followed by a NUL and can be handed to Windows as they
// are. A file that needs the whole-content scan takes its buffer from
// `scanBuffer`. (detectFile tells what decided.)
std::string_view detectRealSuffix(const char* path, ScanBuffer& scanBuffer);
// The same with a scan buffer from the heap for the call.
std::string_view detectRealSuffix(const char* path);

#ifdef _WIN32
// The result text for the file of the exact UTF-16 `name`: detectRealSuffix
// for a name that the ANSI code page may not express.
std::string_view detectRealSuffix(const wchar_t* name, ScanBuffer& scanBuffer);
std::string_view detectRealSuffix(const wchar_t* name);
#endif

}  // namespace realsuffix
