// Joining the names of a drop, for any count of names of any lengths, with
// copies that come back shorter than their announced length and lengths that
// change between one question and the next: the payload is always the
// copied bytes, each within the length first announced and followed by CR LF
// when there are several, and nothing is written outside the block.
//
// Input: a count byte, then per name: its length, by how much the copy falls
// short, how much the length announced changes after the first answer, and
// its bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "tests/fuzz/fuzz_input.h"
#include "ui/logic/dropped_names.h"

namespace {

struct FuzzedName {
    std::string bytes;  // as first announced: the first length() is their count
    std::size_t shortBy;
    int drift;  // added to every later answer of length()
    mutable int answers = 0;

    std::size_t delivered() const { return bytes.size() - std::min(shortBy, bytes.size()); }
};

class FuzzedNames final : public realsuffix::DroppedNames {
public:
    explicit FuzzedNames(std::vector<FuzzedName>& names) : names_(names) {}
    std::size_t count() const override { return names_.size(); }
    std::size_t length(std::size_t index) const override {
        const FuzzedName& name = names_[index];
        const int drift = name.answers++ == 0 ? 0 : name.drift;
        return static_cast<std::size_t>(std::max(0, static_cast<int>(name.bytes.size()) + drift));
    }
    // Like DragQueryFileA: at most capacity - 1 bytes and a NUL, from a name
    // that may have grown since its length was first asked for.
    std::size_t copy(std::size_t index, char* dest, std::size_t capacity) const override {
        const FuzzedName& name = names_[index];
        if (capacity == 0) return 0;
        const std::size_t grown = name.drift > 0 ? static_cast<std::size_t>(name.drift) : 0;
        const std::string now = name.bytes.substr(0, name.delivered()) + std::string(grown, 'g');
        const std::size_t count = std::min(now.size(), capacity - 1);
        std::memcpy(dest, now.data(), count);
        dest[count] = '\0';
        return count;
    }

private:
    std::vector<FuzzedName>& names_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    realsuffix::fuzzing::FuzzInput input(data, size);
    std::vector<FuzzedName> names(input.takeByte() % 32);
    for (FuzzedName& name : names) {
        const std::size_t quarters = input.takeByte();
        const std::size_t length = quarters * 4u + input.takeByte() % 4u;
        name.shortBy = input.takeByte() % 8u;
        name.drift = static_cast<int>(input.takeByte() % 33u) - 16;
        name.bytes = std::string(input.take(length));
        name.bytes.resize(length, 'n');
        // A name from a file list holds no NUL: it ends there.
        for (char& byte : name.bytes)
            if (byte == '\0') byte = 'z';
    }

    std::string expected;
    for (const FuzzedName& name : names) {
        const std::size_t grown = name.drift > 0 ? static_cast<std::size_t>(name.drift) : 0;
        const std::string now = name.bytes.substr(0, name.delivered()) + std::string(grown, 'g');
        expected += now.substr(0, name.bytes.size());  // within the length first announced
        if (names.size() >= 2) expected += "\r\n";
    }
    const realsuffix::HeapText payload = realsuffix::joinDroppedNames(FuzzedNames(names));
    if (realsuffix::textOf(payload) != expected) std::abort();
    return 0;
}
