// The detection of a stream the user hands over, such as standard input for
// "-": read once, front to back, in bounded memory whatever its size.
#pragma once

#include "detect/file_detection.h"
#include "platform/input_stream.h"

namespace realsuffix {

// An InputStream as the engine's byte source (and the path lists' one).
class StreamSource final : public ByteSource {
public:
    explicit StreamSource(InputStream& stream) : stream_(stream) {}
    std::optional<std::size_t> read(char* dest, std::size_t capacity) override { return stream_.read(dest, capacity); }

private:
    InputStream& stream_;
};

// Reads standard input to its end and detects those bytes. Standard input
// missing altogether gives the unknown text and the reason.
FileDetection detectStandardInput(ScanBuffer& scanBuffer);

}  // namespace realsuffix
