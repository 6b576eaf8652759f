// Runs programs as the bench's contenders: each run a process started and
// waited for here, timed from start to exit, its peak memory taken from the
// rusage that wait4 hands back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace realsuffix::bench {

struct Run {
    double seconds = 0;
    long peakKiB = 0;  // the child's peak resident memory
};

// Starts `command` (looked up in PATH) with its output thrown away and waits
// for it; nothing when it couldn't be started or didn't exit with 0 or 1 (a
// search that found nothing exits with 1).
std::optional<Run> runProcess(const std::vector<std::string>& command);

// One program and its runs.
struct Contender {
    std::vector<std::string> command;
    // Runs untimed before each timed run (evicting files from the cache).
    std::function<void()> prepare = {};
    std::vector<Run> runs = {};
    bool available = true;

    double medianSeconds() const;
    long peakKiB() const;
};

// Runs every contender once per round, in turn, starting with a different one
// each round, so that a busy spell of the machine hits them all alike.
void runInterleavedRounds(std::vector<Contender*> contenders, int rounds);

// This process's own peak resident memory: a child's figure can't be below
// it, because the kernel counts what the child replaced at exec.
long ownPeakKiB();

}  // namespace realsuffix::bench
