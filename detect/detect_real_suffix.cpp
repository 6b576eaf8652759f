// Joins the pure engine to the platform's file reading.
#include "detect/file_detection.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "texts/gbk_texts.h"

namespace realsuffix {
namespace {

class FileSource final : public ByteSource {
public:
    explicit FileSource(ReadOnlyFile& file) : file_(file) {}
    std::optional<std::size_t> read(char* dest, std::size_t capacity) override { return file_.read(dest, capacity); }

private:
    ReadOnlyFile& file_;
};

#ifndef _WIN32
// A sparse file's content with each large hole past the first megabyte
// delivered as one zero byte: no signature holds a zero byte, so a zero
// stands for any run of them and the results are the same, without reading
// terabytes of nothing. Where a match was found is mapped back to the
// file's own positions. The first megabyte is delivered as it is, since the
// rules of fixed positions look at the front of the content byte by byte.
class SparseFileSource final : public ByteSource {
public:
    explicit SparseFileSource(ReadOnlyFile& file) : file_(file) {}

    std::optional<std::size_t> read(char* dest, std::size_t capacity) override {
        if (capacity == 0) return 0;
        if (pendingZeros_ == 0 && delivered_ >= kDeliveredAsItIs && shrunkCount_ < shrunk_.size()) {
            const std::uint64_t hole = file_.skipHole();
            if (hole >= kSmallestHoleShrunk) {
                // The first zero of the hole stands for all of it.
                shrunk_[shrunkCount_++] = {delivered_, hole - 1};
                pendingZeros_ = 1;
            } else {
                pendingZeros_ = hole;
            }
        }
        if (pendingZeros_ > 0) {
            const std::size_t zeros = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, pendingZeros_));
            std::memset(dest, 0, zeros);
            pendingZeros_ -= zeros;
            delivered_ += zeros;
            return zeros;
        }
        const std::optional<std::size_t> got = file_.read(dest, capacity);
        if (got) delivered_ += *got;
        return got;
    }

    // The 1-based position in the file of the byte delivered at `position`.
    std::uint64_t filePosition(std::uint64_t position) const {
        std::uint64_t shift = 0;
        for (std::size_t index = 0; index < shrunkCount_; ++index)
            if (shrunk_[index].at < position - 1) shift += shrunk_[index].bytesLeftOut;
        return position + shift;
    }

private:
    static constexpr std::uint64_t kDeliveredAsItIs = std::uint64_t{1} << 20;
    static constexpr std::uint64_t kSmallestHoleShrunk = std::uint64_t{1} << 20;

    struct Shrunk {
        std::uint64_t at;            // the index of the zero standing for the hole
        std::uint64_t bytesLeftOut;  // the hole's size less that one zero
    };

    ReadOnlyFile& file_;
    std::uint64_t delivered_ = 0;
    std::uint64_t pendingZeros_ = 0;
    // Past this many holes (a file built to have millions) the rest is
    // read; kept on the stack, since detection takes no memory of its own.
    std::array<Shrunk, 1024> shrunk_{};
    std::size_t shrunkCount_ = 0;
};
#endif

}  // namespace

std::span<char> HeapScanBuffer::get() {
    // One bounded buffer, whatever the files' sizes.
    if (!block_) block_.reset(allocate_(kWorkBufferBytes));
    if (!block_) return {};
    return {static_cast<char*>(block_.get()), kWorkBufferBytes};
}

FileDetection detectFile(const char* path, ScanBuffer& scanBuffer) {
    return detectFile(ReadOnlyFile::open(path), scanBuffer);
}

FileDetection detectFile(ReadOnlyFile file, ScanBuffer& scanBuffer) {
    if (!file.isOpen()) return {file.failure(), {texts::kUnknown, 0, {}, 0, false}, file.systemError()};
#ifndef _WIN32
    if (file.mayHaveHoles()) {
        SparseFileSource source(file);
        Detection detection = detectFromSource(source, scanBuffer);
        if (detection.position > 0) detection.position = source.filePosition(detection.position);
        return {OpenFailure::none, detection};
    }
#endif
    FileSource source(file);
    return {OpenFailure::none, detectFromSource(source, scanBuffer)};
}

std::string_view detectRealSuffix(const char* path, ScanBuffer& scanBuffer) {
    return detectFile(path, scanBuffer).detection.result;
}

std::string_view detectRealSuffix(const char* path) {
    // The buffer, if the scan needs one, is freed when the call returns.
    HeapScanBuffer scanBuffer;
    return detectRealSuffix(path, scanBuffer);
}

#ifdef _WIN32
FileDetection detectFile(const wchar_t* name, ScanBuffer& scanBuffer) {
    return detectFile(ReadOnlyFile::open(name), scanBuffer);
}

std::string_view detectRealSuffix(const wchar_t* name, ScanBuffer& scanBuffer) {
    return detectFile(name, scanBuffer).detection.result;
}

std::string_view detectRealSuffix(const wchar_t* name) {
    HeapScanBuffer scanBuffer;
    return detectRealSuffix(name, scanBuffer);
}
#endif

}  // namespace realsuffix
