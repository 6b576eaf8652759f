// Joins the split scan to the platform's positioned reads.
#include "detect/parallel_file_detection.h"

#include <vector>

#include "detect/file_detection.h"
#include "detect/parallel_scan.h"
#include "platform/positioned_read.h"

namespace realsuffix {
namespace {

// Adapts the platform's positioned reads on a handle to the split scan's source; the handle is
// kept as a plain value and nothing here closes it.
class OpenFileSource final : public PositionedSource {
public:
    explicit OpenFileSource(std::intptr_t handle) : handle_(handle) {}
    ReadAtResult readAt(std::uint64_t offset, char* dest, std::size_t capacity, bool onlyIfCached) override {
        const PositionedRead read = realsuffix::readAt(handle_, offset, dest, capacity, onlyIfCached);
        // Each platform status maps to its namesake, and a value outside the enumeration falls
        // through to failed.
        switch (read.status) {
        case PositionedReadStatus::ok: return {ReadAtStatus::ok, read.count};
        case PositionedReadStatus::notCached: return {ReadAtStatus::notCached, 0};
        case PositionedReadStatus::failed: break;
        }
        return {ReadAtStatus::failed, 0};
    }
    // Passes ReadingAhead's request for the stretch ahead straight to the platform.
    void willRead(std::uint64_t offset, std::uint64_t length) override { startReading(handle_, offset, length); }

private:
    std::intptr_t handle_;
};

}  // namespace

Detection detectOpenFile(std::intptr_t handle, std::uint64_t sizeAtOpen, unsigned threads, ScanBuffer& scanBuffer) {
    OpenFileSource source(handle);
    // The helpers' buffers are taken only if the scan is split, and go with
    // the call.
    std::vector<HeapScanBuffer> helperBuffers(partCount(sizeAtOpen, threads) - 1);
    // The caller's buffer is first because the calling thread scans part 0; for example, 4 parts
    // give it plus 3 heap buffers.
    std::vector<ScanBuffer*> buffers{&scanBuffer};
    for (HeapScanBuffer& buffer : helperBuffers) buffers.push_back(&buffer);
    return detectSplit(source, sizeAtOpen, buffers);
}

}  // namespace realsuffix
