/*
 * Writes text as raw bytes on POSIX, true only when fwrite takes every byte.
 */
#include "cli/console.h"

namespace realsuffix::cli {

bool writeText(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

}  // namespace realsuffix::cli
