#include "detect/stream_detection.h"

#include "texts/gbk_texts.h"

namespace realsuffix {

FileDetection detectStandardInput(ScanBuffer& scanBuffer) {
    InputStream input = InputStream::standardInput();
    if (!input.isOpen()) return {input.failure(), {texts::kUnknown, 0, {}, 0, false}};
    StreamSource source(input);
    const Detection detection = detectFromSource(source, scanBuffer);
    // The rest is read and dropped: the writer of a pipe should see its
    // output taken, not a broken pipe, whatever rule decided early.
    const std::span<char> drain = scanBuffer.get();
    while (!drain.empty()) {
        const std::optional<std::size_t> got = input.read(drain.data(), drain.size());
        if (!got || *got == 0) break;
    }
    return {OpenFailure::none, detection};
}

}  // namespace realsuffix
