// Joining the names of a drop, for any count of names of any lengths, with
// copies that come back shorter than their announced length: the payload is
// always the copied bytes, each followed by CR LF when there are several,
// and nothing is written outside the block.
//
// Input: a count byte, then per name: its announced length, by how much the
// copy falls short, and its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/heap_text.h"
#include "tests/fuzz/fuzz_input.h"
#include "ui/logic/dropped_names.h"

namespace {

struct FuzzedName {
    std::string bytes;  // as announced: length() is their count
    std::size_t shortBy;
};

class FuzzedNames final : public realsuffix::DroppedNames {
public:
    explicit FuzzedNames(std::vector<FuzzedName> names) : names_(std::move(names)) {}
    std::size_t count() const override { return names_.size(); }
    std::size_t length(std::size_t index) const override { return names_[index].bytes.size(); }
    // Like DragQueryFileA: at most capacity - 1 bytes and a NUL.
    std::size_t copy(std::size_t index, char* dest, std::size_t capacity) const override {
        const FuzzedName& name = names_[index];
        if (capacity == 0) return 0;
        std::size_t count = name.bytes.size() - std::min(name.shortBy, name.bytes.size());
        count = std::min(count, capacity - 1);
        std::memcpy(dest, name.bytes.data(), count);
        dest[count] = '\0';
        return count;
    }

private:
    std::vector<FuzzedName> names_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    realsuffix::fuzzing::FuzzInput input(data, size);
    std::vector<FuzzedName> names(input.takeByte() % 32);
    for (FuzzedName& name : names) {
        const std::size_t quarters = input.takeByte();
        const std::size_t length = quarters * 4u + input.takeByte() % 4u;
        name.shortBy = input.takeByte() % 8u;
        name.bytes = std::string(input.take(length));
        name.bytes.resize(length, 'n');
        // A name from a file list holds no NUL: it ends there.
        for (char& byte : name.bytes)
            if (byte == '\0') byte = 'z';
    }

    std::string expected;
    for (const FuzzedName& name : names) {
        expected += name.bytes.substr(0, name.bytes.size() - std::min(name.shortBy, name.bytes.size()));
        if (names.size() >= 2) expected += "\r\n";
    }
    const realsuffix::HeapText payload = realsuffix::joinDroppedNames(FuzzedNames(names));
    if (realsuffix::textOf(payload) != expected) std::abort();
    return 0;
}
