// How the roads that decode many entries (the exports, the checks, the
// page's parts) cut a table's entries for their worker threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "huf/HufFile.h"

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

}  // namespace vellicord::huf
