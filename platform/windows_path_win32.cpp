#include <windows.h>

#include "platform/utf16_names.h"
#include "platform/windows_path.h"

namespace realsuffix {

std::u16string currentFolder() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::u16string folder(size, u'\0');
    const DWORD length = GetCurrentDirectoryW(size, reinterpret_cast<wchar_t*>(folder.data()));
    folder.resize(length < size ? length : 0);
    return folder;
}

std::optional<std::u16string> systemPath(std::string_view path) {
    std::optional<std::u16string> wide = toUtf16(path);
    if (!wide || wide->empty()) return std::nullopt;
    // A device path ("\\.\PhysicalDrive0") is the system's own already.
    if (wide->starts_with(u"\\\\.\\")) return wide;
    // The system's own conversion is asked only whether the name is a
    // device: its answer for a file would strip trailing spaces and dots.
    wchar_t full[16];
    const DWORD length = GetFullPathNameW(wideChars(*wide), 16, full, nullptr);
    if (length > 4 && length < 16 && std::wstring_view(full, 4) == L"\\\\.\\") {
        return std::u16string(reinterpret_cast<const char16_t*>(full), length);
    }
    return extendedPath(currentFolder(), *wide);
}

}  // namespace realsuffix
