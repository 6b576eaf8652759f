// What the command line examines, fed to the walk as it comes: the paths on
// the command line, then those of --files-from and --files0-from as the
// lists are read, so a list of any length costs no more memory than its
// longest path.
#pragma once

#include "cli/folder_walk.h"
#include "cli/options.h"

namespace realsuffix::cli {

// Hands `visit` the items the options stand for, in order. "-" on the
// command line is standard input; in a list it is a file named "-". An
// argument (not a walked file) large enough for the split scan comes as a
// wholeFile item when `splitThreads` is more than one. A list that can't be
// opened or read on, and a record that names no path (too long, holding a
// NUL), comes as a refusedRecord item; an empty record stands for a path
// that doesn't exist.
void feedPaths(const Options& options, const WalkControls& controls, unsigned splitThreads, const WalkVisitor& visit);

}  // namespace realsuffix::cli
