#include "detect/keyword_scanner.h"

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
// that holds a candidate, with one mask bit per candidate position; a mask of
// 0 means none was found and the scalar tail begins at `block`. Each block
// also reads the byte after it, for the second-byte compare.
struct Candidates {
    std::size_t block;
    std::uint64_t mask;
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

struct KernelList {
    std::array<ScanKernel, 3> kernels{};
    std::size_t count = 0;
};

#if REALSUFFIX_X86
// The vector widths, as the compiler's own vector types: written with them,
// one kernel compiles to SSE2 or AVX2 code inside a function of that target.
struct Vector16 {
    using Bytes = char __attribute__((vector_size(16)));
};
struct Vector32 {
    using Bytes = char __attribute__((vector_size(32)));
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

// A block is two vectors: one test of both halves the cost of the test per
// byte. The mask is only built for the rare block that holds a candidate.
template <class Vector>
[[gnu::always_inline]] inline Candidates nextCandidates(const char* data, std::size_t size, std::size_t block) {
    using Bytes = typename Vector::Bytes;
    constexpr std::size_t kWidth = sizeof(Bytes);
    for (; block + 2 * kWidth + 1 <= size; block += 2 * kWidth) {
        Bytes low;
        Bytes high;
        candidatesAt(data + block, low);
        candidatesAt(data + block + kWidth, high);
        if (laneBits(low | high) == 0) continue;
        return {block, laneBits(low) | laneBits(high) << kWidth};
    }
    return {block, 0};
}

[[gnu::target("sse2"), gnu::flatten]] Candidates nextCandidates16(std::string_view window, std::size_t block) {
    return nextCandidates<Vector16>(window.data(), window.size(), block);
}

[[gnu::target("avx2"), gnu::flatten]] Candidates nextCandidates32(std::string_view window, std::size_t block) {
    return nextCandidates<Vector32>(window.data(), window.size(), block);
}

struct CandidateKernel {
    Candidates (*next)(std::string_view window, std::size_t block);
    std::size_t blockBytes;
};

CandidateKernel candidateKernel(ScanKernel kernel) {
    switch (kernel) {
    case ScanKernel::sse2: return {nextCandidates16, 32};
    case ScanKernel::avx2: return {nextCandidates32, 64};
    case ScanKernel::scalar: break;
    }
    return {nullptr, 0};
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
    const CandidateKernel kernel = candidateKernel(kernel_);
    if (kernel.next == nullptr) return 0;
    std::size_t block = 0;
    for (;;) {
        const Candidates candidates = kernel.next(window, block);
        if (candidates.mask == 0) return candidates.block;
        for (std::uint64_t mask = candidates.mask; mask != 0; mask &= mask - 1) {
            const std::size_t offset = static_cast<std::size_t>(std::countr_zero(mask));
            if (confirmAt(window, candidates.block + offset)) return window.size();
        }
        block = candidates.block + kernel.blockBytes;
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
