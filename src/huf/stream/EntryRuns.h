// How the roads that decode many entries (the exports, the checks, the
// page's parts) cut a table's entries for their worker threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vellicord/huf/HufFile.h"

namespace vellicord::huf {

struct Run {
    std::size_t first = 0;
    std::size_t end = 0;
};

// Runs of at most 16384 entries and, where the entries' bits are known (a
// HUF file's table), about 128 KiB of packed stream (of the sizes tried,
// the fastest), made into a few reused slots by a few workers at most.
std::vector<Run> splitIntoRuns(Run entries, const THufFile* file);
constexpr std::size_t kRunSlots = 4;
constexpr unsigned kRunWorkers = 4;

// A run's texts are decoded in lanes side by side, each for a part of the
// run, so that a lookup of one lane need not wait for the one before it in
// the same lane (three lanes were faster in the kernel benchmark but slower
// end to end, with two threads); the lanes make room for their output
// every so many rounds of lookups.
constexpr std::size_t kRunLanes = 2;
constexpr std::size_t kLaneRounds = 64;

}  // namespace vellicord::huf
