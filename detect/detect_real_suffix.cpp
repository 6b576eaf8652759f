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

// The detection of `file`, or the reason it could not be opened.
FileDetection detectOpened(ReadOnlyFile file, ScanBuffer& scanBuffer) {
    if (!file.isOpen()) return {file.failure(), {texts::kUnknown, 0, {}, 0, false}};
    FileSource source(file);
    return {OpenFailure::none, detectFromSource(source, scanBuffer)};
}

}  // namespace

std::span<char> HeapScanBuffer::get() {
    // One bounded buffer, whatever the files' sizes.
    if (!block_) block_.reset(heapAllocOrDie(kWorkBufferBytes));
    return {static_cast<char*>(block_.get()), kWorkBufferBytes};
}

FileDetection detectFile(const char* path, ScanBuffer& scanBuffer) {
    return detectOpened(ReadOnlyFile::open(path), scanBuffer);
}

std::string_view detectRealSuffix(const char* path) {
    // The buffer, if the scan needs one, is freed when the call returns.
    HeapScanBuffer scanBuffer;
    return detectFile(path, scanBuffer).detection.result;
}

#ifdef _WIN32
FileDetection detectFile(const wchar_t* name, ScanBuffer& scanBuffer) {
    return detectOpened(ReadOnlyFile::open(name), scanBuffer);
}

std::string_view detectRealSuffix(const wchar_t* name) {
    HeapScanBuffer scanBuffer;
    return detectFile(name, scanBuffer).detection.result;
}
#endif

}  // namespace realsuffix
