// Examines files on several threads and hands the outcomes on in the order
// the files came, whatever the number of threads.
#pragma once

#include <functional>

#include "cli/folder_walk.h"
#include "detect/file_detection.h"

namespace realsuffix::cli {

// Feeds the items to examine, in order, to `visit`, on the calling thread of
// examineInOrder. Before it waits for items it handed out to let go of what
// they hold (the folders of a walk), it calls `makeRoom`: that thread is the
// one that finishes them, so without it the wait would never end. It may
// tell `foresee` which files of a folder being listed it will hand on
// (WalkControls::foreseeFile): threads with nothing to do examine them
// meanwhile. `foresee` is empty on one thread: nobody would.
using ItemProducer =
    std::function<void(const WalkVisitor& visit, const std::function<void()>& makeRoom, const ForeseeFile& foresee)>;
// Takes each item with its outcome, in the order produced, on the calling
// thread. A folder that couldn't be listed comes with an outcome unread.
using OutcomeConsumer = std::function<void(const WalkItem& item, const FileDetection& outcome)>;

// Runs `produce` and examines what it hands out on `jobs` threads (at least
// one; the calling thread is one of them), while `consume` takes the
// outcomes in order. At most a bounded window of items is held at once, so
// memory stays small on a tree of any size. Each thread keeps one scan
// buffer for all its files; the threads started here open them in
// descriptor tables of their own where the system allows
// (OwnDescriptorTable).
void examineInOrder(unsigned jobs, const ItemProducer& produce, const OutcomeConsumer& consume);

}  // namespace realsuffix::cli
