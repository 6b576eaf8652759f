#include "cli/folder_walk.h"

#include <algorithm>

#include "platform/folder_listing.h"

namespace realsuffix::cli {

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    if (!endsWithSeparator(folder)) path += kPathSeparator;
    path += name;
    return path;
}

void walkFolder(const std::string& root, const WalkVisitor& visit) {
    FolderListing listing = listFolder(root);
    if (listing.failure != OpenFailure::none) {
        visit({root, listing.failure});
        return;
    }
    // std::string compares its bytes as unsigned char: byte order.
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    for (const FolderEntry& entry : listing.entries) {
        switch (entry.kind) {
        case EntryKind::regularFile: visit({joinPath(root, entry.name)}); break;
        case EntryKind::folder: walkFolder(joinPath(root, entry.name), visit); break;
        case EntryKind::other: break;
        }
    }
}

void walkArguments(std::span<const std::string_view> paths, bool recursive, const WalkVisitor& visit) {
    for (std::string_view path : paths) {
        std::string owned(path);
        if (recursive && isFolder(owned.c_str())) {
            walkFolder(owned, visit);
        } else {
            visit({std::move(owned)});
        }
    }
}

}  // namespace realsuffix::cli
