#include "detect/keyword_scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

// The vector kernels use GCC/Clang vector types and target attributes; other
// compilers get the scalar scan.
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define REALSUFFIX_X86 1
#endif

namespace realsuffix {
namespace {

// Candidates are the positions where a keyword's first two bytes stand; on
// content without them that leaves about 2 positions in 65,536 to confirm.
// A kernel scans whole blocks from `block` on and returns the first block
// that holds a candidate: its mask has one bit per position from `first`
// on, and the scan goes on at `next`. A mask of 0 means none was found and
// the blocks end at `next`. Each block also reads the byte after it.
struct Candidates {
    std::size_t first;
    std::uint64_t mask;
    std::size_t next;
};

// The first two bytes of each keyword, as plain arrays: the kernel below is
// compiled for several targets and should call nothing.
struct KeywordPairs {
    char first[kScanKeywords.size()];
    char second[kScanKeywords.size()];
};
constexpr KeywordPairs kKeywordPairs = [] {
    KeywordPairs pairs{};
    for (std::size_t k = 0; k < kScanKeywords.size(); ++k) {
        pairs.first[k] = kScanKeywords[k][0];
        pairs.second[k] = kScanKeywords[k][1];
    }
    return pairs;
}();

// The quick test before a block's candidates are worked out looks only at
// every other position, taking each with the byte after it as one 16-bit
// lane: one load a vector, where every position takes two. A keyword whose
// place is one of those positions shows its first two bytes there; one a
// byte before shows its second and third. So a keyword needs three bytes.
static_assert(std::ranges::all_of(kScanKeywords, [](std::string_view keyword) { return keyword.size() >= 3; }));
// The lanes' values, as x86 loads them: the first byte is the low one.
struct LanePairs {
    short values[2 * kScanKeywords.size()];
};
constexpr LanePairs kLanePairs = [] {
    LanePairs pairs{};
    for (std::size_t k = 0; k < kScanKeywords.size(); ++k) {
        for (std::size_t at = 0; at < 2; ++at) {
            const auto low = static_cast<unsigned char>(kScanKeywords[k][at]);
            const auto high = static_cast<unsigned char>(kScanKeywords[k][at + 1]);
            pairs.values[2 * k + at] = static_cast<short>(low | high << 8);
        }
    }
    return pairs;
}();

struct KernelList {
    std::array<ScanKernel, 3> kernels{};
    std::size_t count = 0;
};

#if REALSUFFIX_X86
// The vector widths, as the compiler's own vector types: written with them,
// one kernel compiles to SSE2 or AVX2 code inside a function of that target.
struct Vector16 {
    using Bytes = char __attribute__((vector_size(16)));
    using Lanes = short __attribute__((vector_size(16)));
};
struct Vector32 {
    using Bytes = char __attribute__((vector_size(32)));
    using Lanes = short __attribute__((vector_size(32)));
};
static_assert(sizeof(Vector16::Bytes) == 16 && sizeof(Vector32::Bytes) == 32, "vector types, not plain chars");

// Sets `any`, a `Bytes`-wide run from `at`, to all ones in each lane where a
// keyword's first two bytes begin. (Vectors travel by reference: a wide one
// returned by value would change the calling convention.)
template <class Bytes>
[[gnu::always_inline]] inline void candidatesAt(const char* at, Bytes& any) {
    Bytes here;
    Bytes next;
    __builtin_memcpy(&here, at, sizeof here);
    __builtin_memcpy(&next, at + 1, sizeof next);
    any = Bytes{};
    for (std::size_t k = 0; k < kScanKeywords.size(); ++k)
        any |= (here == kKeywordPairs.first[k]) & (next == kKeywordPairs.second[k]);
}

// Sets `any`, in each 16-bit lane of a `Lanes`-wide run from `at`, to all
// ones where the lane's two bytes are a keyword's first or second pair.
template <class Lanes>
[[gnu::always_inline]] inline void pairLanesAt(const char* at, Lanes& any) {
    Lanes lanes;
    __builtin_memcpy(&lanes, at, sizeof lanes);
    any = Lanes{};
    // Unrolled, so each pair is a constant vector kept in a register.
#pragma GCC unroll 8
    for (const short pair : kLanePairs.values) any |= lanes == pair;
}

// One bit per lane of `bytes`, from the lane's top bit (lanes are all ones or
// all zeros here): one instruction, where testing the lanes one by one or
// folding the vector costs several. Not forced inline: the kernel below is
// generic code, so the kernels of each target are flattened instead.
[[gnu::target("sse2")]] inline std::uint64_t laneBits(const Vector16::Bytes& bytes) {
    return static_cast<std::uint32_t>(__builtin_ia32_pmovmskb128(bytes));
}
[[gnu::target("avx2")]] inline std::uint64_t laneBits(const Vector32::Bytes& bytes) {
    return static_cast<std::uint32_t>(__builtin_ia32_pmovmskb256(bytes));
}

// The candidates of the two vectors from `at`, one bit per position.
template <class Vector>
[[gnu::always_inline]] inline std::uint64_t candidateMask(const char* at) {
    using Bytes = typename Vector::Bytes;
    Bytes low;
    Bytes high;
    candidatesAt(at, low);
    candidatesAt(at + sizeof(Bytes), high);
    return laneBits(low) | laneBits(high) << sizeof(Bytes);
}

// A block is two vectors: one test of both halves the cost of the test per
// byte. The quick test of a block covers the places from the byte before it
// to the byte before its last. A block that passes it (about 1 in 250 on
// content without the keywords, more on text) has its candidates worked out
// at every one of those places: from its own first byte for the window's
// first block, which has no byte before it.
template <class Vector>
[[gnu::always_inline]] inline Candidates nextCandidates(const char* data, std::size_t size, std::size_t block) {
    using Lanes = typename Vector::Lanes;
    using Bytes = typename Vector::Bytes;
    constexpr std::size_t kWidth = sizeof(Lanes);
    for (; block + 2 * kWidth + 1 <= size; block += 2 * kWidth) {
        Lanes low;
        Lanes high;
        pairLanesAt(data + block, low);
        pairLanesAt(data + block + kWidth, high);
        // A vector cast keeps the bits; std::bit_cast would be a call
        // returning a vector.
        const Bytes any = (Bytes)(low | high);
        if (laneBits(any) == 0) continue;
        const std::size_t first = block == 0 ? 0 : block - 1;
        const std::uint64_t mask = candidateMask<Vector>(data + first);
        if (mask != 0) return {first, mask, block + 2 * kWidth};
    }
    return {block, 0, block};
}

[[gnu::target("sse2"), gnu::flatten]] Candidates nextCandidates16(std::string_view window, std::size_t block) {
    return nextCandidates<Vector16>(window.data(), window.size(), block);
}

[[gnu::target("avx2"), gnu::flatten]] Candidates nextCandidates32(std::string_view window, std::size_t block) {
    return nextCandidates<Vector32>(window.data(), window.size(), block);
}

using CandidateKernel = Candidates (*)(std::string_view window, std::size_t block);

CandidateKernel candidateKernel(ScanKernel kernel) {
    switch (kernel) {
    case ScanKernel::sse2: return nextCandidates16;
    case ScanKernel::avx2: return nextCandidates32;
    case ScanKernel::scalar: break;
    }
    return nullptr;
}

// Every x86 that runs this program has SSE2, but the 32-bit build can't
// assume it; AVX2 is asked for.
KernelList findKernels() {
    KernelList list;
    list.kernels[list.count++] = ScanKernel::scalar;
    __builtin_cpu_init();
    if (__builtin_cpu_supports("sse2")) list.kernels[list.count++] = ScanKernel::sse2;
    if (__builtin_cpu_supports("avx2")) list.kernels[list.count++] = ScanKernel::avx2;
    return list;
}
#else
KernelList findKernels() { return {{ScanKernel::scalar}, 1}; }
#endif

const KernelList& kernelList() {
    static const KernelList list = findKernels();
    return list;
}

}  // namespace

std::span<const ScanKernel> availableScanKernels() {
    const KernelList& list = kernelList();
    return std::span(list.kernels).first(list.count);
}

ScanKernel fastestScanKernel() { return availableScanKernels().back(); }

bool KeywordScanner::confirmAt(std::string_view window, std::size_t position) {
    for (std::size_t k = 0; k < kScanKeywords.size(); ++k) {
        const std::string_view keyword = kScanKeywords[k];
        // The first byte first: the scalar tail asks at every position.
        if (!found_[k] && window[position] == keyword[0] && window.size() - position >= keyword.size() &&
            std::memcmp(window.data() + position, keyword.data(), keyword.size()) == 0) {
            found_[k] = true;
            positions_[k] = windowOffset_ + position + 1;
        }
    }
    return finished();
}

// Returns the position where the scalar tail has to go on.
std::size_t KeywordScanner::scanVectorBlocks(std::string_view window) {
#if REALSUFFIX_X86
    const CandidateKernel next = candidateKernel(kernel_);
    if (next == nullptr) return 0;
    std::size_t block = 0;
    for (;;) {
        const Candidates candidates = next(window, block);
        // The blocks' quick test covers the places up to the byte before
        // their end: the tail begins there.
        if (candidates.mask == 0) return candidates.next == 0 ? 0 : candidates.next - 1;
        for (std::uint64_t mask = candidates.mask; mask != 0; mask &= mask - 1) {
            const std::size_t offset = static_cast<std::size_t>(std::countr_zero(mask));
            if (confirmAt(window, candidates.first + offset)) return window.size();
        }
        block = candidates.next;
    }
#else
    (void)window;
    return 0;
#endif
}

void KeywordScanner::scan(std::string_view window, std::uint64_t offset) {
    if (finished()) return;
    windowOffset_ = offset;
    for (std::size_t position = scanVectorBlocks(window); position < window.size(); ++position) {
        if (confirmAt(window, position)) return;
    }
}

void KeywordScanner::takeEarlier(const KeywordScanner& other) {
    for (std::size_t k = 0; k < kScanKeywords.size(); ++k) {
        if (other.found_[k] && (!found_[k] || other.positions_[k] < positions_[k])) {
            found_[k] = true;
            positions_[k] = other.positions_[k];
        }
    }
}

void KeywordScanner::forgetPast(std::uint64_t contentBytes) {
    for (std::size_t k = 0; k < kScanKeywords.size(); ++k) {
        if (found_[k] && positions_[k] - 1 + kScanKeywords[k].size() > contentBytes) found_[k] = false;
    }
}

}  // namespace realsuffix
