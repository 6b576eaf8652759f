#include <windows.h>

#include <climits>
#include <vector>

#include "platform/ansi_text.h"

namespace realsuffix {

std::optional<std::string> ansiToUtf8(std::string_view text) {
    if (text.empty()) return std::string();
    if (text.size() > INT_MAX / 4) return std::nullopt;
    const int length = static_cast<int>(text.size());
    // MB_ERR_INVALID_CHARS: a byte sequence the code page doesn't define
    // fails, rather than turning into a question mark that names no file.
    const int wide = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (wide <= 0) return std::nullopt;
    std::vector<wchar_t> units(static_cast<std::size_t>(wide));
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), length, units.data(), wide) != wide)
        return std::nullopt;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, units.data(), wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::nullopt;
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, units.data(), wide, utf8.data(), bytes, nullptr, nullptr) != bytes)
        return std::nullopt;
    return utf8;
}

}  // namespace realsuffix
