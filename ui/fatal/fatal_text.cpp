/*
 * Builds the fatal error texts in a caller's fixed buffer without using the heap. formatFatalText
 * joins the heading, a blank line, the info label, the message and a line break. formatAllocFailed
 * puts the decimal size in place of the format's %d. Both cut the text at capacity - 1 and keep
 * the NUL.
 */
#include <charconv>

#include "ui/fatal/fatal_error.h"
#include "texts/gbk_texts.h"

namespace realsuffix {
namespace {

// Appends `part` to the text in `buffer`, as much as fits before the NUL.
std::size_t appendText(char* buffer, std::size_t used, std::size_t capacity, std::string_view part) {
    // Requires used < capacity; with capacity 8 and used 5, room is 2, so at most two more bytes
    // are copied.
    const std::size_t room = capacity - 1 - used;
    const std::size_t count = part.size() < room ? part.size() : room;
    part.copy(buffer + used, count);
    buffer[used + count] = '\0';
    return used + count;
}

}  // namespace

void formatFatalText(std::string_view message, char* buffer, std::size_t capacity) {
    if (capacity == 0) return;
    buffer[0] = '\0';
    std::size_t used = 0;
    for (std::string_view part : {texts::kFatalHeading, std::string_view("\r\n\r\n"), texts::kFatalInfoLabel, message,
                                  std::string_view("\r\n")}) {
        used = appendText(buffer, used, capacity, part);
    }
}

void formatAllocFailed(std::size_t size, char* buffer, std::size_t capacity) {
    if (capacity == 0) return;
    // The number replaces the format's %d, in decimal and never negative.
    const std::string_view format = texts::kAllocFailedFormat;
    const std::size_t marker = format.find("%d");
    char digits[24];
    // 24 bytes are enough for any 64-bit size_t, which has at most 20 decimal digits.
    const auto converted = std::to_chars(digits, digits + sizeof digits, size);
    buffer[0] = '\0';
    std::size_t used = appendText(buffer, 0, capacity, format.substr(0, marker));
    used = appendText(buffer, used, capacity, std::string_view(digits, converted.ptr - digits));
    appendText(buffer, used, capacity, format.substr(marker + 2));
}

}  // namespace realsuffix
