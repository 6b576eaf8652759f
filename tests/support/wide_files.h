// Files made, listed and removed by their exact UTF-16 names, for the tests
// of names that the ANSI code page can't express or that Windows' path rules
// would change (trailing spaces and dots, paths past MAX_PATH).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "platform/wide_text.h"
#include "tests/support/child_process.h"
#include "tests/support/unique_handle.h"

namespace realsuffix::test {

inline std::wstring literalName(const std::wstring& path) { return std::wstring(wideTextOf(literalPath(path))); }

// The ANSI `text` in UTF-16.
inline std::wstring wideOf(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// `text` in UTF-8, for readable failure messages.
inline std::string utf8Of(const std::wstring& text) { return narrowOf(text, CP_UTF8); }

inline bool writeWideFile(const std::wstring& path, const std::string& content) {
    const UniqueHandle file =
        ownFile(CreateFileW(literalName(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
           written == content.size();
}

// The file's content; nothing when it can't be read.
inline std::optional<std::string> readWideFile(const std::wstring& path) {
    const UniqueHandle file = ownFile(
        CreateFileW(literalName(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return std::nullopt;
    std::string content;
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr) && count > 0) content.append(buffer, count);
    return content;
}

// The size and an FNV-1a hash of the file's content.
inline std::string contentHash(const std::wstring& path) {
    const UniqueHandle file = ownFile(
        CreateFileW(literalName(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return "<unreadable>";
    std::uint64_t hash = 14695981039346656037ull;
    std::uint64_t size = 0;
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr) && count > 0) {
        for (DWORD i = 0; i < count; ++i) hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
        size += count;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%llu bytes, %016llx", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(hash));
    return text;
}

// What a folder holds, all the way down: relative name (UTF-8, a folder's
// ending in '\') -> content hash.
using WideListing = std::map<std::string, std::string>;

inline void listWideInto(const std::wstring& folder, const std::wstring& prefix, WideListing& listing) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(literalName(folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            listing[utf8Of(prefix + name + L"\\")] = "";
            listWideInto(folder + L"\\" + name, prefix + name + L"\\", listing);
        } else {
            listing[utf8Of(prefix + name)] = contentHash(folder + L"\\" + name);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

inline WideListing listWide(const std::wstring& folder) {
    WideListing listing;
    listWideInto(folder, L"", listing);
    return listing;
}

inline void removeWideTree(const std::wstring& path) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(literalName(path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeWideTree(child);
            } else {
                DeleteFileW(literalName(child).c_str());
            }
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(literalName(path).c_str());
}

}  // namespace realsuffix::test
