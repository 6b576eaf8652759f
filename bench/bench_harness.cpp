/*
 * Starts each command as a child with posix_spawnp, times it on the steady clock and takes its
 * peak memory from the rusage wait4 returns. runInterleavedRounds repeats this for a set of
 * Contender objects, rotating their order each round and dropping any contender whose run fails.
 * medianSeconds and peakKiB then summarise each contender's collected runs.
 */
#include "bench/bench_harness.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

extern char** environ;

namespace realsuffix::bench {

std::optional<Run> runProcess(const std::vector<std::string>& command) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to /dev/null, so no run spends time writing to a terminal; argv below points
    // into `command`'s strings.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // The clock starts before the spawn, so each time includes starting the program.
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::nullopt;
    int status = 0;
    rusage usage{};
    // A blocking wait: a timer that polls would round every time up to its
    // next step.
    while (::wait4(child, &status, 0, &usage) < 0) {
        // Only an interrupting signal is retried; any other wait failure counts as a failed run.
        if (errno != EINTR) return std::nullopt;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Death by a signal, or an exit status of 2 or more, yields nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
    return Run{seconds, usage.ru_maxrss};
}

double Contender::medianSeconds() const {
    std::vector<double> seconds;
    for (const Run& run : runs) seconds.push_back(run.seconds);
    std::sort(seconds.begin(), seconds.end());
    // For an even count this takes the upper middle: runs of 1, 2, 3 and 4 seconds give 3; no runs
    // give 0.
    return seconds.empty() ? 0 : seconds[seconds.size() / 2];
}

long Contender::peakKiB() const {
    long peak = 0;
    for (const Run& run : runs) peak = std::max(peak, run.peakKiB);
    return peak;
}

void runInterleavedRounds(std::vector<Contender*> contenders, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
            // The order rotates with the round: three contenders go 0,1,2, then 1,2,0, then 2,0,1.
            Contender& contender = *contenders[(turn + static_cast<std::size_t>(round)) % contenders.size()];
            if (!contender.available) continue;
            // prepare runs outside the timed span, which begins inside runProcess.
            if (contender.prepare) contender.prepare();
            // One failed run marks the contender unavailable for every later turn; runs already
            // collected are kept.
            const std::optional<Run> run = runProcess(contender.command);
            if (run)
                contender.runs.push_back(*run);
            else
                contender.available = false;
        }
    }
}

long ownPeakKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace realsuffix::bench
