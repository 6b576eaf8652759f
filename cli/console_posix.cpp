#include <unistd.h>

#include <cerrno>

#include "cli/console.h"

namespace realsuffix::cli {

bool writeText(Stream stream, std::string_view text) {
    const int descriptor = stream == Stream::output ? STDOUT_FILENO : STDERR_FILENO;
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace realsuffix::cli
