#include "cli/json_records.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

#include "cli/output.h"
#include "texts/gbk_texts.h"

namespace realsuffix::cli {
namespace {

// The length of the UTF-8 sequence that `lead` starts and the smallest and
// largest second byte it allows (which rules out overlong forms, surrogates
// and code points past U+10FFFF); 0 for a byte that starts none.
struct Utf8Lead {
    unsigned length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

Utf8Lead utf8Lead(unsigned char lead) {
    if (lead < 0x80) return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

void appendNumber(std::string& out, std::uint64_t number) {
    std::array<char, 24> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    (void)error;
    out.append(digits.data(), end);
}

// A JSON string of UTF-8 text: quotes, backslashes and control bytes escaped.
void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

// A name as UTF-8 text, when it is text. The command line carries names as
// UTF-8 on every platform (on Windows that of the exact UTF-16 name, where a
// lone surrogate makes it no text).
std::optional<std::string> nameAsUtf8(std::string_view bytes) {
    if (!isValidUtf8(bytes)) return std::nullopt;
    return std::string(bytes);
}

// "key":"text" when the name is text, else "key_base64":"its bytes in
// base64", so a reader never gets a name with bytes replaced.
void appendNameField(std::string& out, std::string_view key, std::string_view bytes) {
    out += '"';
    out += key;
    if (const std::optional<std::string> text = nameAsUtf8(bytes)) {
        out += "\":";
        appendJsonString(out, *text);
    } else {
        out += "_base64\":\"";
        out += base64(bytes);
        out += '"';
    }
}

void appendStringField(std::string& out, std::string_view key, std::string_view text) {
    out += ",\"";
    out += key;
    out += "\":";
    appendJsonString(out, text);
}

void appendNumberField(std::string& out, std::string_view key, std::uint64_t number) {
    out += ",\"";
    out += key;
    out += "\":";
    appendNumber(out, number);
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Lead lead = utf8Lead(static_cast<unsigned char>(bytes[at]));
        if (lead.length == 0 || bytes.size() - at < lead.length) return false;
        if (lead.length > 1) {
            const auto second = static_cast<unsigned char>(bytes[at + 1]);
            if (second < lead.secondLow || second > lead.secondHigh) return false;
            for (std::size_t next = 2; next < lead.length; ++next)
                if (!isContinuation(static_cast<unsigned char>(bytes[at + next]))) return false;
        }
        at += lead.length;
    }
    return true;
}

std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 3; ++i)
            group = (group << 8) | (i < count ? static_cast<unsigned char>(bytes[at + i]) : 0U);
        for (std::size_t i = 0; i < 4; ++i) out += i <= count ? kAlphabet[(group >> (18 - 6 * i)) & 0x3F] : '=';
    }
    return out;
}

void appendJsonResult(std::string& out, std::string_view path, const FileDetection& outcome) {
    const Detection& detection = outcome.detection;
    out += '{';
    appendNameField(out, "path", path);
    appendStringField(out, "result", displayText(detection.result));
    appendNumberField(out, "rule", static_cast<std::uint64_t>(detection.rule));
    appendStringField(out, "signature", detection.signature);
    appendNumberField(out, "position", detection.position);
    if (!wasExamined(outcome)) {
        std::string words;
        appendStringField(out, "reason", notReadReason(outcome, words));
    }
    out += "}\n";
}

void appendJsonRename(std::string& out, std::string_view from, std::string_view to, const RenameStatus& status) {
    out += '{';
    appendNameField(out, "from", from);
    out += ',';
    appendNameField(out, "to", to);
    out += status.done ? ",\"done\":true" : ",\"done\":false";
    if (!status.done && !status.reason.empty()) appendStringField(out, "reason", status.reason);
    out += "}\n";
}

}  // namespace realsuffix::cli
