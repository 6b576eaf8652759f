// Joins the pure engine to the platform's file reading.
#include "detect/file_detection.h"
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

}  // namespace

std::span<char> HeapScanBuffer::get() {
    // One bounded buffer, whatever the files' sizes.
    if (!block_) block_.reset(heapAllocOrDie(kWorkBufferBytes));
    return {static_cast<char*>(block_.get()), kWorkBufferBytes};
}

FileDetection detectFile(const char* path, ScanBuffer& scanBuffer) {
    return detectFile(ReadOnlyFile::open(path), scanBuffer);
}

FileDetection detectFile(ReadOnlyFile file, ScanBuffer& scanBuffer) {
    if (!file.isOpen()) return {file.failure(), {texts::kUnknown, 0, {}, 0, false}, file.systemError()};
    FileSource source(file);
    return {OpenFailure::none, detectFromSource(source, scanBuffer)};
}

std::string_view detectRealSuffix(const char* path) {
    // The buffer, if the scan needs one, is freed when the call returns.
    HeapScanBuffer scanBuffer;
    return detectFile(path, scanBuffer).detection.result;
}

}  // namespace realsuffix
