// Tree build, literal against fast, on Zipf-like counts with the ties that
// real tables have (many rare characters share small counts).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "vellicord/huf/tree/HufTreeBuild.h"

using namespace vellicord;

namespace {

// Fixed seed 1 shuffles the values 0 to 0xFFFE, and the first `distinct` of them get counts
// 2,000,000/(rank+1). Integer division gives ties among rare units, e.g. ranks 16382 and 16383
// both get 122.
huf::CodeUnitCounts zipfCounts(std::size_t distinct) {
    std::mt19937 random(1);
    std::vector<std::uint16_t> units(0xFFFF);
    for (std::size_t i = 0; i < units.size(); ++i) units[i] = static_cast<std::uint16_t>(i);
    std::shuffle(units.begin(), units.end(), random);
    huf::CodeUnitCounts counted;
    counted.counts.assign(0xFFFF, 0);
    for (std::size_t rank = 0; rank < distinct; ++rank) {
        // max keeps a chosen unit's count at least 1.
        counted.counts[units[rank]] = std::max<std::int32_t>(1, static_cast<std::int32_t>(2'000'000 / (rank + 1)));
    }
    counted.distinct = distinct;
    return counted;
}

void treeBuildFast(benchmark::State& state) {
    const huf::CodeUnitCounts counted = zipfCounts(static_cast<std::size_t>(state.range(0)));
    // DoNotOptimize keeps the built table alive so the build is not optimised away.
    for (auto _ : state) benchmark::DoNotOptimize(huf::buildNodeTable(counted));
}

void treeBuildLiteral(benchmark::State& state) {
    const huf::CodeUnitCounts counted = zipfCounts(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(huf::buildNodeTableLiteral(counted));
}

}  // namespace

// The argument is the number of distinct code units given counts.
BENCHMARK(treeBuildFast)->Arg(256)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(treeBuildLiteral)->Arg(256)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);
