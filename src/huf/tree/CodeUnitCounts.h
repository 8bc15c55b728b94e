// How often each code unit occurs in plainData: the only input of the tree
// build, and the place where a table that cannot be packed is refused.
#pragma once

#include <cstdint>
#include <vector>

#include "vellicord/huf/container/MemoryStream.h"

namespace vellicord::huf {

// A link is a signed 16-bit node index, so 32767 nodes at most.
constexpr std::size_t kMaxDistinctCodeUnits = 16384;
// Every value a 16-bit code unit can take, the one no tree can pack included.
constexpr std::size_t kCodeUnitValues = std::size_t{1} << 16;
constexpr std::uint16_t kUnpackableCodeUnit = 0xFFFF;

struct CodeUnitCounts {
    std::vector<std::int32_t> counts;  // indexed by code unit, U+FFFF excluded
    std::size_t distinct = 0;
};

// Counts the whole of plainData and refuses what no valid tree can hold.
CodeUnitCounts countCodeUnits(const MemoryStream& plainData);

}  // namespace vellicord::huf
