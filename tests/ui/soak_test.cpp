// A long run of the live window: round after round of drops through its drop
// target and clicks on its buttons, with what the process holds read before
// and after. Whatever a round takes, it must give back.
//   soak_test [--rounds=N]   (N rounds after a warm-up; 300 unless told)
// `./dev soak [N]` runs it with 5000; ctest runs the short default.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "detect/signature_chain.h"
#include "tests/support/clipboard_contents.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/process_counters.h"
#include "tests/ui/window_fixture.h"
#include "texts/gbk_texts.h"
#include "tests/support/file_list_data_object.h"

namespace realsuffix::test {
namespace {

using enum ControlName;

int soakRounds = 300;
constexpr int kWarmUpRounds = 100;
constexpr std::uint64_t kKiB = 1024;

// --- What is read before and after -----------------------------------------

struct Counter {
    const char* name;
    Reading (*read)();
    std::uint64_t slack;  // how much it may grow over the run
};

const Counter kCounters[] = {
    {"handles (GetProcessHandleCount)", processHandleCount, 8},
    {"handles (system handle list)", systemHandleListEntries, 8},
    {"GDI objects (GetGuiResources)", gdiObjects, 8},
    {"USER objects (GetGuiResources)", userObjects, 8},
    {"windows of the process", processWindows, 8},
    {"private bytes (PrivateUsage)", privateBytes, 256 * kKiB},
    {"written memory (PagefileUsage)", pagefileBytes, 256 * kKiB},
    {"process heap: busy blocks (HeapWalk)", heapBusyBlocks, 8},
    {"process heap: busy bytes (HeapWalk)", heapBusyBytes, 256 * kKiB},
};
constexpr std::size_t kCounterCount = std::size(kCounters);

using Snapshot = std::array<Reading, kCounterCount>;

Snapshot takeSnapshot() {
    Snapshot snapshot;
    for (std::size_t index = 0; index < kCounterCount; ++index) snapshot[index] = kCounters[index].read();
    return snapshot;
}

void printSnapshots(const Snapshot& before, const Snapshot& after) {
    std::printf("%-40s %14s %14s %10s %10s\n", "counter", "before", "after", "change", "may grow");
    for (std::size_t index = 0; index < kCounterCount; ++index) {
        const Counter& counter = kCounters[index];
        if (!before[index] || !after[index]) {
            std::printf("%-40s %14s %14s %10s %10s\n", counter.name, "-", "-", "-", "not reported here");
            continue;
        }
        const long long change = static_cast<long long>(*after[index]) - static_cast<long long>(*before[index]);
        std::printf("%-40s %14llu %14llu %+10lld %10llu\n", counter.name,
                    static_cast<unsigned long long>(*before[index]), static_cast<unsigned long long>(*after[index]),
                    change, static_cast<unsigned long long>(counter.slack));
    }
    std::fflush(stdout);
}

// --- The files a round drops --------------------------------------------------

// A folder under the temporary folder with one file for each rule of the
// chain, a GBK name, a 1 MiB file whose answer is in its last bytes and the
// file that the round renames; gone with the object.
class SoakFolder : public ScratchFolder {
public:
    SoakFolder() : ScratchFolder("realsuffix_soak") {}
};

// One drop: the names dropped and what the boxes show after it.
struct Drop {
    std::vector<std::string> names;
    std::string left;
    std::string right;
};

// The first signature of `rule` where the rule looks first, after filler
// that no rule matches.
std::string sampleOf(const SignatureRule& rule) {
    return std::string(static_cast<std::size_t>(rule.first - 1), '\0') + std::string(rule.signatures[0]);
}

std::vector<Drop> dropsOfARound(SoakFolder& folder) {
    std::vector<Drop> drops;
    std::vector<std::string> kinds;
    for (std::size_t index = 0; index < kSignatureChain.size(); ++index) {
        const SignatureRule& rule = kSignatureChain[index];
        const std::string path = folder.write("kind" + std::to_string(index) + ".bin", sampleOf(rule));
        kinds.push_back(path);
        drops.push_back({{path}, path, std::string(rule.result)});
    }
    const std::string unknown(texts::kUnknown);
    drops.push_back({{kinds[0], kinds[1]}, kinds[0] + "\r\n" + kinds[1] + "\r\n", unknown});
    drops.push_back({{folder.bytes()}, folder.bytes(), unknown});
    const std::string gbk = folder.write("\xCD\xBC\xC6\xAC.dat", "GIF89a");  // 图片.dat
    drops.push_back({{gbk}, gbk, ".gif"});
    const std::string missing = folder.bytes() + "\\gone.gif";
    drops.push_back({{missing}, missing, unknown});
    // Only a scan that reaches the last byte finds the keyword.
    std::string large(1024 * 1024 - 5, 'x');
    large += "Excel";
    const std::string big = folder.write("large.dat", large);
    drops.push_back({{big}, big, ".xls"});
    return drops;
}

// --- One round ------------------------------------------------------------------

class Soak {
public:
    explicit Soak(MainWindow& window) : window_(window), drops_(dropsOfARound(folder_)) {
        toRename_ = folder_.write("clip.dat", "ftypmp42");
        renamed_ = toRename_ + ".mp4";
        // Made once so that the folder's list is the same in every round.
        DeleteFileA(renamed_.c_str());
    }
    ~Soak() { DeleteFileA(renamed_.c_str()); }

    // Runs one round; an empty text when everything came out as it should,
    // else what didn't.
    std::string round() {
        for (const Drop& drop : drops_) {
            if (std::string fault = dropFiles(drop); !fault.empty()) return fault;
        }
        // The file to rename, dropped as a user would before the commands.
        if (std::string fault = dropFiles({{toRename_}, toRename_, ".mp4"}); !fault.empty()) return fault;
        click(Button4);
        if (readClipboard().text() != toRename_) return "copy left: the clipboard lacks the left box";
        click(Button5);
        if (readClipboard().text() != ".mp4") return "copy right: the clipboard lacks the right box";
        click(Button6);
        if (GetFileAttributesA(renamed_.c_str()) == INVALID_FILE_ATTRIBUTES) return "rename: no renamed file";
        if (!MoveFileA(renamed_.c_str(), toRename_.c_str())) return "rename: can't undo it";
        click(Button3);
        if (!windowText(box(EditBox1)).empty() || !windowText(box(EditBox2)).empty()) return "clear: boxes kept text";
        return {};
    }

private:
    HWND box(ControlName name) const { return window_.control(name); }

    void click(ControlName button) { clickButton(window_, button); }

    // DragEnter and Drop on the window's own target, as OLE calls them when a
    // file list from the shell is let go over the left box.
    std::string dropFiles(const Drop& drop) {
        FileListDataObject data(drop.names);
        FileDropTarget& target = *window_.dropTarget();
        const POINTL point{10, 10};
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        if (target.DragEnter(&data, MK_LBUTTON, point, &effect) != S_OK || effect != DROPEFFECT_COPY) {
            return "drag enter refused " + drop.left;
        }
        target.Drop(&data, 0, point, &effect);
        if (data.mediumReleases != 1) return "medium not released once: " + drop.left;
        if (windowText(box(EditBox1)) != drop.left) return "left box after dropping " + drop.left;
        if (windowText(box(EditBox2)) != drop.right) {
            return "right box after dropping " + drop.left + ": " + windowText(box(EditBox2));
        }
        return {};
    }

    MainWindow& window_;
    SoakFolder folder_;
    std::vector<Drop> drops_;
    std::string toRename_;
    std::string renamed_;
};

// Runs `rounds` rounds; false, with the fault reported, at the first that
// goes wrong.
bool runRounds(Soak& soak, int rounds) {
    for (int round = 1; round <= rounds; ++round) {
        const std::string fault = soak.round();
        if (!fault.empty()) {
            ADD_FAILURE() << "round " << round << ": " << fault;
            return false;
        }
        if (round % 500 == 0) {
            std::printf("round %d of %d\n", round, rounds);
            std::fflush(stdout);
        }
    }
    return true;
}

TEST(Soak, RoundsOfDropsAndClicksGiveBackWhatTheyTake) {
    const ScopedOle ole;
    MainWindow window;
    ASSERT_TRUE(openWindow(window));
    Soak soak(window);
    ASSERT_TRUE(runRounds(soak, kWarmUpRounds)) << "warm-up";

    const Snapshot before = takeSnapshot();
    const auto start = std::chrono::steady_clock::now();
    const bool completed = runRounds(soak, soakRounds);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Snapshot after = takeSnapshot();

    std::printf("%d rounds after %d of warm-up, in %.1f s (%.1f ms a round)\n", soakRounds, kWarmUpRounds, seconds,
                1000 * seconds / soakRounds);
    printSnapshots(before, after);
    ASSERT_TRUE(completed);
    for (std::size_t index = 0; index < kCounterCount; ++index) {
        if (!before[index] || !after[index]) continue;  // not reported by this system
        EXPECT_LE(*after[index], *before[index] + kCounters[index].slack) << kCounters[index].name;
    }
}

}  // namespace
}  // namespace realsuffix::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int index = 1; index < argc; ++index) {
        constexpr const char* kRounds = "--rounds=";
        if (std::strncmp(argv[index], kRounds, std::strlen(kRounds)) == 0) {
            realsuffix::test::soakRounds = std::atoi(argv[index] + std::strlen(kRounds));
        }
    }
    if (realsuffix::test::soakRounds <= 0) {
        std::fprintf(stderr, "usage: soak_test [--rounds=N], N > 0\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
