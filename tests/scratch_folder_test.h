// The command line's tests still include this name; the fixture is
// tests/support/scratch_folder.h's.
#pragma once

#include "tests/support/scratch_folder.h"

namespace realsuffix::testing {
using test::ScratchFolderTest;
}  // namespace realsuffix::testing
