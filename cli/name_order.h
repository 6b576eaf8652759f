// The order a folder's entries are handed on in: their names' bytes, as
// unsigned values, so that every platform lists a tree alike.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/folder_listing.h"

namespace realsuffix::cli {

// Sorts `entries` by name in byte order: what std::sort with
// `a.name < b.name` gives, at a third of its cost on a large folder (the
// walk's work before the first file of a folder is examined). Returns where
// each entry, in its new order, stood before.
std::vector<std::uint32_t> sortByName(std::vector<FolderEntry>& entries);

}  // namespace realsuffix::cli
