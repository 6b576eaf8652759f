// realsuffix-bench [--size-mib N] [--rounds N] [--data-dir DIR]
//
// Runs realsuffix-cli and its peers (rg, cat) on the same files, as processes,
// and prints each scenario's ratio beside its goal, and the peak memory of
// every run of ours. It asserts nothing: times depend on the machine and its
// load, so the figures are medians of interleaved rounds and the load is
// printed beside them.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_data.h"
#include "bench/bench_harness.h"

namespace {

using namespace realsuffix::bench;

constexpr double kPeakMemoryGoalMiB = 16;

struct Options {
    std::uint64_t sizeMiB = 1024;
    int rounds = 0;  // 0: each scenario's own
    std::string dataDir = REALSUFFIX_BENCH_DATA_DIR;
};

// What a scenario's files need before each run: the page cache holds them,
// or they are evicted from it.
enum class Cache { warm, evicted };

// One row of the goals table: ours and its peer on the same files; the goal
// is the highest ratio of their median times that meets it.
struct Scenario {
    std::string name;
    std::vector<std::string> ours;
    std::vector<std::string> peer;
    std::string data;  // the file or folder both read
    Cache cache;
    double goal;
    int rounds;  // short runs need many rounds to see through the noise
};

std::vector<Scenario> scenarios(const BenchData& data, const std::string& size) {
    const std::string cli = REALSUFFIX_CLI;
    const std::vector<std::string> rg = {"rg", "-c", "-F", "-e", "Word", "-e", "Excel"};
    const auto with = [](std::vector<std::string> command, const std::string& last) {
        command.push_back(last);
        return command;
    };
    return {
        {"10,000 x 4 KiB: realsuffix-cli -r DIR / rg -c -F -e Word -e Excel DIR",
         {cli, "-r", data.smallFiles},
         with(rg, data.smallFiles),
         data.smallFiles,
         Cache::warm,
         0.80,
         51},
        {"the same: default -j / -j 1",
         {cli, "-r", data.smallFiles},
         {cli, "-j", "1", "-r", data.smallFiles},
         data.smallFiles,
         Cache::warm,
         0.75,
         51},
        {size + ", no signature, page cache: realsuffix-cli -b FILE / cat FILE",
         {cli, "-b", data.largeFile},
         {"cat", data.largeFile},
         data.largeFile,
         Cache::warm,
         0.80,
         21},
        {"the same, evicted before each run / cat evicted alike",
         {cli, "-b", data.largeFile},
         {"cat", data.largeFile},
         data.largeFile,
         Cache::evicted,
         1.00,
         15},
        {"mixed tree: realsuffix-cli -r DIR / rg -uuu -c -F -e Word -e Excel DIR",
         {cli, "-r", data.mixedTree},
         with({"rg", "-uuu", "-c", "-F", "-e", "Word", "-e", "Excel"}, data.mixedTree),
         data.mixedTree,
         Cache::warm,
         0.30,
         11},
    };
}

struct Outcome {
    Contender ours;
    Contender peer;
};

// The scenarios on the same files, cached alike, and every command they
// run: measured in the same interleaved rounds, so that a ratio compares
// runs made side by side, not minutes apart on a machine whose speed drifts.
struct Group {
    std::string data;
    Cache cache;
    int rounds = 0;
    std::vector<Contender> contenders;

    Contender& contender(const std::vector<std::string>& command) {
        for (Contender& known : contenders)
            if (known.command == command) return known;
        return contenders.emplace_back(Contender{command});
    }
};

std::vector<Group>::iterator groupOf(std::vector<Group>& groups, const Scenario& scenario) {
    return std::find_if(groups.begin(), groups.end(), [&](const Group& known) {
        return known.data == scenario.data && known.cache == scenario.cache;
    });
}

std::vector<Group> groupsOf(const std::vector<Scenario>& table) {
    std::vector<Group> groups;
    for (const Scenario& scenario : table) {
        auto group = groupOf(groups, scenario);
        if (group == groups.end()) group = groups.insert(groups.end(), Group{scenario.data, scenario.cache, 0, {}});
        group->rounds = std::max(group->rounds, scenario.rounds);
        group->contender(scenario.ours);
        group->contender(scenario.peer);
    }
    return groups;
}

void measure(Group& group, const Options& options) {
    std::vector<Contender*> contenders;
    for (Contender& contender : group.contenders) {
        if (group.cache == Cache::evicted) contender.prepare = [data = group.data] { evictFromCache(data); };
        contenders.push_back(&contender);
    }
    if (group.cache == Cache::warm) readThrough(group.data);
    runInterleavedRounds(contenders, options.rounds > 0 ? options.rounds : group.rounds);
    // Leave the files cached for whatever runs next.
    if (group.cache == Cache::evicted) readThrough(group.data);
}

// Each scenario's pair, from the rounds of its group.
std::vector<Outcome> measureAll(const std::vector<Scenario>& table, const Options& options) {
    std::vector<Group> groups = groupsOf(table);
    for (Group& group : groups) measure(group, options);
    std::vector<Outcome> outcomes;
    for (const Scenario& scenario : table) {
        Group& group = *groupOf(groups, scenario);
        outcomes.push_back({group.contender(scenario.ours), group.contender(scenario.peer)});
    }
    return outcomes;
}

std::string formatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, seconds < 10 ? "%.1f ms" : "%.0f ms", seconds * 1e3);
    return text;
}

std::string mib(long kib) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kib) / 1024);
    return text;
}

// The machine's load averages: other work skews the figures.
std::string loadAverages() {
    char text[64] = "unknown";
    if (std::FILE* in = std::fopen("/proc/loadavg", "r")) {
        float one = 0, five = 0, fifteen = 0;
        if (std::fscanf(in, "%f %f %f", &one, &five, &fifteen) == 3)
            std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
        std::fclose(in);
    }
    return text;
}

// Each scenario's two commands with their medians and peaks.
void printDetail(const Scenario& scenario, const Outcome& outcome) {
    const auto line = [](const char* who, const Contender& contender) {
        std::string command;
        for (const std::string& word : contender.command) command += (command.empty() ? "" : " ") + word;
        if (!contender.available || contender.runs.empty()) {
            std::printf("    %s %s: not available\n", who, command.c_str());
            return;
        }
        std::printf("    %s %s: %s median of %zu, peak %s\n", who, command.c_str(),
                    formatSeconds(contender.medianSeconds()).c_str(), contender.runs.size(),
                    mib(contender.peakKiB()).c_str());
    };
    std::printf("  %s\n", scenario.name.c_str());
    line("ours", outcome.ours);
    line("peer", outcome.peer);
    std::fflush(stdout);
}

bool measured(const Outcome& outcome) {
    return outcome.ours.available && outcome.peer.available && !outcome.ours.runs.empty() && !outcome.peer.runs.empty();
}

void printGoalsTable(const std::vector<Scenario>& table, const std::vector<Outcome>& outcomes) {
    std::printf("\n| case | ratio | goal | |\n|---|---|---|---|\n");
    long peakKiB = 0;
    for (std::size_t row = 0; row < table.size(); ++row) {
        const Outcome& outcome = outcomes[row];
        if (!measured(outcome)) {
            std::printf("| %s | not measured | <= %.2f | |\n", table[row].name.c_str(), table[row].goal);
            continue;
        }
        peakKiB = std::max(peakKiB, outcome.ours.peakKiB());
        const double ratio = outcome.ours.medianSeconds() / outcome.peer.medianSeconds();
        std::printf("| %s | %.2f | <= %.2f | %s |\n", table[row].name.c_str(), ratio, table[row].goal,
                    ratio <= table[row].goal ? "met" : "NOT met");
    }
    const double peakMiB = static_cast<double>(peakKiB) / 1024;
    std::printf("| peak memory of every run above | %s | < %.0f MiB | %s |\n", mib(peakKiB).c_str(), kPeakMemoryGoalMiB,
                peakMiB < kPeakMemoryGoalMiB ? "met" : "NOT met");
    std::printf("\n(a run's peak can't show below this process's own, %s)\n", mib(ownPeakKiB()).c_str());
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        const bool hasValue = i + 1 < argc;
        if (flag == "--size-mib" && hasValue && std::atoll(argv[i + 1]) > 0)
            options.sizeMiB = static_cast<std::uint64_t>(std::atoll(argv[++i]));
        else if (flag == "--rounds" && hasValue && std::atoi(argv[i + 1]) > 0)
            options.rounds = std::atoi(argv[++i]);
        else if (flag == "--data-dir" && hasValue)
            options.dataDir = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: realsuffix-bench [--size-mib N] [--rounds N] [--data-dir DIR]\n"
                         "  --size-mib N   size of the large file (default 1024)\n"
                         "  --rounds N     interleaved rounds of every scenario (default: its own)\n");
            std::exit(2);
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    const BenchData data = ensureBenchData(options.dataDir, options.sizeMiB);
    const std::string size = options.sizeMiB % 1024 == 0 ? std::to_string(options.sizeMiB / 1024) + " GiB"
                                                         : std::to_string(options.sizeMiB) + " MiB";
    const std::vector<Scenario> table = scenarios(data, size);

    std::printf("realsuffix-bench: medians of interleaved rounds; data in %s\n", options.dataDir.c_str());
    std::printf("mixed tree: %d files, %.0f MiB, %d decided by their head\n", data.mixedFiles,
                static_cast<double>(data.mixedBytes) / (1 << 20), data.mixedDecidedByHead);
    std::printf("load average at the start: %s (%ld processors)\n", loadAverages().c_str(),
                ::sysconf(_SC_NPROCESSORS_ONLN));
    std::fflush(stdout);
    const std::vector<Outcome> outcomes = measureAll(table, options);
    for (std::size_t row = 0; row < table.size(); ++row) printDetail(table[row], outcomes[row]);
    printGoalsTable(table, outcomes);
    std::printf("load average at the end: %s; disk use of the data: %.0f MiB\n", loadAverages().c_str(),
                static_cast<double>(diskBytesUnder(options.dataDir)) / (1 << 20));
    return 0;
}
