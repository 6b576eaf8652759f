/*
 * Builds the bench's files on disk and lets later code warm or drop them in the page cache.
 * ensureBenchData makes three sets: 10,000 small files, one large file and a tree of 800 mixed
 * files. ensureFile sends any file whose size is not the expected one to writeFile. writeFile
 * streams RandomBytes output through one caller-owned buffer of a 1 MiB pass plus a 7-byte carry,
 * breaks the keywords in it, then plants the requested head and tail. readThrough, evictFromCache
 * and diskBytesUnder then work on any file or folder to warm the cache, drop it, or total the
 * blocks in use.
 */
#include "bench/bench_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string_view>

#include "detect/signature_chain.h"

namespace realsuffix::bench {
namespace {

using namespace std::string_view_literals;
namespace fs = std::filesystem;

// kMiB is both the size of one write pass and of readThrough's buffer; ensureBenchData's buffer is
// kMiB plus writeFile's 7-byte carry.
constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr int kSmallFileCount = 10000;
constexpr std::size_t kSmallFileBytes = 4096;

// Appends errno's text, so it has to be called straight after the failing call, before anything
// else can change errno.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "realsuffix-bench: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// Pseudo-random bytes from a fixed seed (splitmix64).
class RandomBytes {
public:
    // Each seed gives its own fixed stream, so a file that is rewritten gets the same bytes it had
    // before.
    explicit RandomBytes(std::uint64_t seed) : state_(0x5265616C53756678U + seed) {}

    // Each step advances the state once and yields 8 bytes; the last step copies only what is
    // left, so a 10-byte span takes two steps, the second copying 2 bytes.
    void fill(std::span<char> dest) {
        for (std::size_t done = 0; done < dest.size(); done += sizeof(std::uint64_t)) {
            std::uint64_t z = (state_ += 0x9E3779B97F4A7C15U);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9U;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBU;
            z ^= z >> 31;
            std::memcpy(dest.data() + done, &z, std::min(sizeof z, dest.size() - done));
        }
    }

private:
    std::uint64_t state_;
};

// Random bytes hold "Word" about once in 4 GiB: this turns the last byte of
// every whole-content keyword into a zero byte, which no keyword holds.
void breakKeywords(std::span<char> bytes) {
    // `text` views the same bytes changed below, so later searches already see the zero bytes
    // written by earlier ones.
    const std::string_view text(bytes.data(), bytes.size());
    for (std::string_view keyword : kScanKeywords) {
        // Searching again from at + 1 also finds an occurrence that overlaps the one just broken.
        for (std::size_t at = text.find(keyword); at != std::string_view::npos; at = text.find(keyword, at + 1))
            bytes[at + keyword.size() - 1] = '\0';
    }
}

// Zero for a missing path or for anything but a regular file, so such a path never matches a
// non-zero wanted size and gets rewritten.
std::uint64_t fileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// A file of `size` bytes: `head`, random bytes with no keyword, `tail` as the
// last bytes. Written under a temporary name, so that an interrupted run
// leaves no file of the right size.
void writeFile(const std::string& path, std::uint64_t size, std::string_view head, std::string_view tail,
               std::uint64_t seed, std::vector<char>& buffer) {
    // Bytes kept from the previous buffer, so that a keyword across two of
    // them is broken too (signatures are at most 8 bytes).
    constexpr std::size_t kCarry = 7;
    // ensureFile checks only `path`, so a run cut short leaves just the ".part" file and the next
    // run starts that file over.
    const std::string temporary = path + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr) fail("can't write " + temporary);
    RandomBytes random(seed);
    // Each pass writes `fresh`, the buffer after its first kCarry bytes; with ensureBenchData's
    // buffer that is 1 MiB, so a 5 MiB file takes five passes.
    const std::span<char> fresh = std::span(buffer).subspan(kCarry);
    for (std::uint64_t done = 0; done < size;) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(fresh.size(), size - done));
        random.fill(fresh.first(count));
        // Breaking also covers the carry: a keyword that began in the last pass ends in this one,
        // and its last byte, the one zeroed, lies in `fresh`.
        breakKeywords(std::span(buffer).first(kCarry + count));
        // Head and tail are copied after breaking, so a keyword planted in them survives.
        if (done == 0) std::memcpy(fresh.data(), head.data(), std::min(head.size(), count));
        // The tail goes only at the end of the last pass, and only if it fits within that pass.
        if (done + count == size && tail.size() <= count)
            std::memcpy(fresh.data() + count - tail.size(), tail.data(), tail.size());
        if (std::fwrite(fresh.data(), 1, count, out) != count) fail("can't write " + temporary);
        // Saves this pass's last kCarry bytes as the next pass's carry.
        std::memcpy(buffer.data(), fresh.data() + count - kCarry, kCarry);
        done += count;
    }
    if (std::fclose(out) != 0) fail("can't write " + temporary);
    // The file appears under its real name only after a complete write and close.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) fail("can't rename " + temporary);
}

void ensureFile(const std::string& path, std::uint64_t size, std::string_view head, std::string_view tail,
                std::uint64_t seed, std::vector<char>& buffer) {
    // Only the size is compared: a file of the right size is reused as it stands, whatever its
    // bytes.
    if (fileSize(path) != size) writeFile(path, size, head, tail, seed, buffer);
}

// Five-digit zero padding makes byte order match number order: index 42 gives "/00042".
std::string numbered(const std::string& folder, int index) {
    char name[16];
    std::snprintf(name, sizeof name, "/%05d", index);
    return folder + name;
}

// What the mixed tree holds, in turn: most files are media or archives that
// their first bytes decide; some are scanned to their end.
struct MixedKind {
    std::string_view head;
    std::string_view tail;
    // Only summed into BenchData::mixedDecidedByHead for the printed summary.
    bool decidedByHead;
};
// Picked by index modulo 10 while sizes cycle modulo 7; since 10 and 7 share no factor, each kind
// meets each size once every 70 files. The 800 files make 80 cycles, each with 8 head-decided
// kinds, giving 640.
constexpr MixedKind kMixedKinds[] = {
    {"\x89PNG\r\n\x1A\n"sv, ""sv, true},
    {"\xFF\xD8\xFF\xE0\0\x10JFIF\0"sv, ""sv, true},
    {"\0\0\0\x18"
     "ftypmp42\0\0\0\0mp41isom"sv,
     ""sv, true},
    {"PK\x03\x04\x14\0"sv, ""sv, true},
    {"RIFF\x24\x10\0\0AVI LIST"sv, ""sv, true},
    {"ID3\x03\0"sv, ""sv, true},
    {"\x89PNG\r\n\x1A\n"sv, ""sv, true},
    {"\xFF\xD8\xFF\xE0\0\x10JFIF\0"sv, ""sv, true},
    {"%PDF-1.7\n"sv, "/Producer (Microsoft Word)"sv, false},
    {"From: a@example.com\n"sv, ""sv, false},
};
// Sizes in turn, from a small icon to a short clip.
constexpr std::uint64_t kMixedSizes[] = {4096, 48 * 1024, 300 * 1024, 1536 * 1024, 5 * kMiB, 20 * 1024, 700 * 1024};
constexpr int kMixedFolders = 8;
constexpr int kMixedFilesPerFolder = 100;

}  // namespace

BenchData ensureBenchData(const std::string& folder, std::uint64_t largeFileMiB) {
    // One 1 MiB pass plus writeFile's 7-byte carry, shared by every file written.
    std::vector<char> buffer(kMiB + 7);
    BenchData data;
    data.smallFiles = folder + "/nosig-4k";
    fs::create_directories(data.smallFiles);
    std::string head(kHeadBytes, ' ');  // spaces begin no signature
    for (int index = 0; index < kSmallFileCount; ++index)
        ensureFile(numbered(data.smallFiles, index), kSmallFileBytes, head, ""sv,
                   (static_cast<std::uint64_t>(index) << 32) + 7, buffer);

    data.largeFile = folder + "/nothing-" + std::to_string(largeFileMiB) + "mib.bin";
    // Only the large file announces itself, and only when it is about to be rewritten.
    if (fileSize(data.largeFile) != largeFileMiB * kMiB) std::fprintf(stderr, "making %s\n", data.largeFile.c_str());
    ensureFile(data.largeFile, largeFileMiB * kMiB, "bench data: random bytes, no signature anywhere.\n"sv, ""sv, 0,
               buffer);

    data.mixedTree = folder + "/mixed";
    // `index` runs on across subfolders, from 0 to 799, and picks kind, size and seed, while file
    // names restart at 00000 in each subfolder.
    int index = 0;
    for (int sub = 0; sub < kMixedFolders; ++sub) {
        const std::string subfolder = data.mixedTree + "/" + std::to_string(sub);
        fs::create_directories(subfolder);
        for (int file = 0; file < kMixedFilesPerFolder; ++file, ++index) {
            const MixedKind& kind = kMixedKinds[index % std::size(kMixedKinds)];
            const std::uint64_t size = kMixedSizes[index % std::size(kMixedSizes)];
            ensureFile(numbered(subfolder, file), size, kind.head, kind.tail, (std::uint64_t{1} << 40) + index, buffer);
            // The counters grow whether a file was rewritten or reused.
            ++data.mixedFiles;
            data.mixedDecidedByHead += kind.decidedByHead ? 1 : 0;
            data.mixedBytes += size;
        }
    }
    return data;
}

void readThrough(const std::string& path) {
    // One static 1 MiB buffer serves every call; the bytes read are thrown away.
    static std::vector<char> buffer(kMiB);
    const auto readFile = [](const std::string& name) {
        const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) fail("can't open " + name);
        // A read error ends the loop just as end of file does, with no message.
        while (::read(descriptor, buffer.data(), buffer.size()) > 0) {
        }
        ::close(descriptor);
    };
    // A path that is not a folder, a missing one included, is opened as a file, so a missing path
    // ends the process through fail.
    if (!fs::is_directory(path)) return readFile(path);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file()) readFile(entry.path().string());
}

void evictFromCache(const std::string& path) {
    // fdatasync writes dirty pages first, so that POSIX_FADV_DONTNEED finds only clean ones to
    // drop; offset 0 with length 0 covers the whole file.
    const auto evictFile = [](const std::string& name) {
        const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) fail("can't open " + name);
        ::fdatasync(descriptor);
        ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        ::close(descriptor);
    };
    if (!fs::is_directory(path)) return evictFile(path);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file()) evictFile(entry.path().string());
}

// Sums allocated blocks, not lengths: st_blocks counts 512-byte units, lstat counts a symbolic
// link itself, and folders' own blocks count too.
std::uint64_t diskBytesUnder(const std::string& folder) {
    std::uint64_t total = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) == 0) total += static_cast<std::uint64_t>(info.st_blocks) * 512;
    }
    return total;
}

}  // namespace realsuffix::bench
