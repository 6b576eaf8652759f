/*
 * Converts file names between UTF-16 and a UTF-8 byte form that can also carry lone surrogates.
 * toUtf8 joins a high surrogate only with a low one right after it and writes every other unit as
 * its own code point, so a lone surrogate becomes a three-byte sequence. toUtf16 decodes one
 * sequence at a time and refuses malformed ones, yet accepts those three-byte surrogates, so every
 * name survives the round trip.
 */
#include "platform/utf16_names.h"

namespace realsuffix {
namespace {

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendUtf8(std::string& out, char32_t point) {
    const auto byte = [&](char32_t value) { out += static_cast<char>(value); };
    if (point < 0x80) {
        byte(point);
    } else if (point < 0x800) {
        byte(0xC0 | (point >> 6));
        byte(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        byte(0xE0 | (point >> 12));
        byte(0x80 | ((point >> 6) & 0x3F));
        byte(0x80 | (point & 0x3F));
    } else {
        byte(0xF0 | (point >> 18));
        byte(0x80 | ((point >> 12) & 0x3F));
        byte(0x80 | ((point >> 6) & 0x3F));
        byte(0x80 | (point & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t point) {
    if (point < 0x10000) {
        out += static_cast<char16_t>(point);
        return;
    }
    point -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (point >> 10));
    out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
}

// The length of the sequence that `lead` starts and the bits it carries;
// zero for a byte that can't start one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 could start only overlong two-byte forms, and F5 upward only values past U+10FFFF,
    // so both are refused here.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The smallest code point each length may carry: anything below it was an
// overlong form.
constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

std::string toUtf8(std::u16string_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t at = 0; at < wide.size(); ++at) {
        char32_t unit = wide[at];
        if (isHighSurrogate(unit) && at + 1 < wide.size() && isLowSurrogate(wide[at + 1])) {
            // For example D83D DE00 gives 0x3D << 10 = 0xF400, plus 0x200, plus 0x10000: U+1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (wide[at + 1] - 0xDC00);
            ++at;
        }
        appendUtf8(out, unit);
    }
    return out;
}

std::optional<std::u16string> toUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const int length = sequenceLength(lead);
        if (length == 0 || at + length > utf8.size()) return std::nullopt;
        // The lead keeps 7 minus length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four;
        // C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int next = 1; next < length; ++next) {
            const auto byte = static_cast<unsigned char>(utf8[at + next]);
            if ((byte & 0xC0) != 0x80) return std::nullopt;
            point = (point << 6) | (byte & 0x3F);
        }
        // E0 80 80 decodes to 0, below 0x800, and is refused as overlong; F4 90 80 80 passes the
        // lead check but decodes to 0x110000.
        if (point < kSmallest[length] || point > 0x10FFFF) return std::nullopt;
        appendUtf16(out, point);
        at += length;
    }
    return out;
}

}  // namespace realsuffix
