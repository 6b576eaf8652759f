/*
 * Builds the argument list and expands wildcards on Windows. programArguments rereads the UTF-16
 * command line with CommandLineToArgvW, holds the returned block through LocalPolicy, and converts
 * each argument after the program name to UTF-8. expandWildcards splits each path at
 * lastNameStart, asks matchingNames for the folder entries the system matches against the last
 * name, and rebuilds each match on the folder part as given.
 */
#include <windows.h>
// After windows.h: shellapi.h needs its types.
#include <shellapi.h>

#include <algorithm>

#include "cli/arguments.h"
#include "platform/folder_listing.h"
#include "platform/utf16_names.h"
#include "platform/windows_path.h"
#include "platform/unique_resource.h"

namespace realsuffix::cli {
namespace {

// Frees the CommandLineToArgvW block with LocalFree; nullptr marks a failed call, which leaves
// nothing to free.
struct LocalPolicy {
    using Handle = LPWSTR*;
    static Handle invalid() { return nullptr; }
    static void release(Handle block) { LocalFree(block); }
};

// wchar_t is 16 bits on Windows, so the units are read as char16_t unchanged; the view runs to the
// terminating zero.
std::u16string_view viewOf(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }

// Where the last name of `path` starts.
std::size_t lastNameStart(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    if (separator != std::string_view::npos) return separator + 1;
    // "C:*.dat": the drive is the folder part.
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

// The names in `folder` that match `pattern`, as the system matches them, in
// byte order of their UTF-8 forms.
std::vector<std::string> matchingNames(std::string_view folder, std::string_view pattern) {
    std::vector<std::string> names;
    // An empty folder part, as for "*.dat", lists the current folder; a folder or pattern that
    // won't convert yields no names, so the caller keeps the path as given.
    const std::optional<std::u16string> extendedFolder = systemPath(folder.empty() ? "." : folder);
    const std::optional<std::u16string> widePattern = toUtf16(pattern);
    if (!extendedFolder || !widePattern) return names;
    for (FolderEntry& entry : listExtendedFolder(*extendedFolder, *widePattern).entries)
        names.push_back(std::move(entry.name));
    // std::string compares characters as unsigned bytes, so this is byte order of the UTF-8 names
    // rather than the listing's order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<std::string> programArguments(int, char**) {
    int count = 0;
    // argc and argv go unused; if CommandLineToArgvW fails, the list comes back empty.
    UniqueResource<LocalPolicy> wide(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::string> arguments;
    // Index 0 is the program name and is skipped.
    for (int index = 1; wide && index < count; ++index) arguments.push_back(toUtf8(viewOf(wide.get()[index])));
    return arguments;
}

std::vector<std::string> expandWildcards(std::span<const std::string_view> paths) {
    std::vector<std::string> expanded;
    for (std::string_view path : paths) {
        const std::size_t nameStart = lastNameStart(path);
        const std::string_view name = path.substr(nameStart);
        // Only a last name holding '*' or '?' is matched; a wildcard in the folder part is left
        // alone.
        const std::vector<std::string> names = name.find_first_of("*?") == std::string_view::npos
                                                   ? std::vector<std::string>{}
                                                   : matchingNames(path.substr(0, nameStart), name);
        if (names.empty()) {
            expanded.emplace_back(path);
            continue;
        }
        // Each match keeps the folder part as typed: "photos\*.dat" matching "a.dat" gives
        // "photos\a.dat".
        for (const std::string& match : names) expanded.push_back(std::string(path.substr(0, nameStart)) + match);
    }
    return expanded;
}

}  // namespace realsuffix::cli
