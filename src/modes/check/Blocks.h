// Work on a table's entries shared out in blocks among a few threads. The
// blocks are taken in turn from one counter, so that a thread slowed by
// others on a busy machine takes fewer of them instead of holding up the
// end; a job that keeps its results per block can put them in order after.
#pragma once

#include <cstddef>
#include <functional>

namespace vellicord::check {

// Blocks small enough that the texts a block decodes, on both sides, are
// still in the processor's cache when the rules read them (a tenth faster
// than blocks of 16384 on a 100 MB table), large enough that taking one
// costs nothing beside the work on it.
constexpr std::size_t kBlockEntries = 2048;

constexpr std::size_t blocksOf(std::size_t entries) {
    return (entries + kBlockEntries - 1) / kBlockEntries;
}

// How many threads forEachBlock runs for this many blocks.
unsigned workersFor(std::size_t blocks);

// Runs job(block, worker) for every block below blocks, on workersFor(blocks)
// threads (the calling one among them); worker (below that count) tells the
// thread, for a job that keeps state per thread. A job's failure is raised
// once every thread has stopped.
void forEachBlock(std::size_t blocks, const std::function<void(std::size_t block, unsigned worker)>& job);

}  // namespace vellicord::check
