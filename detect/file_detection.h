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
// the files that thread examines.
class HeapScanBuffer final : public ScanBuffer {
public:
    std::span<char> get() override;

private:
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

// The result text for the file of the exact UTF-16 `name`: detectRealSuffix
// for a name that the ANSI code page may not express.
std::string_view detectRealSuffix(const wchar_t* name);
#endif

}  // namespace realsuffix
