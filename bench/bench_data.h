// The bench's files, made once under the data folder and reused while they
// are whole: the same bytes on every run (a fixed seed), no keyword anywhere
// unless planted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace realsuffix::bench {

struct BenchData {
    std::string smallFiles;  // a folder of 10,000 files of 4 KiB, no signature
    std::string largeFile;   // one file of the chosen size, no signature
    std::string mixedTree;   // folders of files of mixed kinds and sizes
    int mixedFiles = 0;
    int mixedDecidedByHead = 0;
    std::uint64_t mixedBytes = 0;
};

// Makes whatever is missing under `folder` and says where everything is.
// Writes through one bounded buffer, so that this process stays small: the
// peak memory of the programs it starts is measured against it.
BenchData ensureBenchData(const std::string& folder, std::uint64_t largeFileMiB);

// Reads every file under `path` (a file or a folder) once, so that it is in
// the page cache.
void readThrough(const std::string& path);

// Drops `path` (a file or every file under a folder) from the page cache.
void evictFromCache(const std::string& path);

std::uint64_t diskBytesUnder(const std::string& folder);

}  // namespace realsuffix::bench
