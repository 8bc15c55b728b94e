// Counting is the first step of every pack, so it is also where a table that
// no valid tree can hold is refused, with a message that says why.
#include "huf/CodeUnitCounts.h"

#include <string>

#include "huf/HufError.h"

namespace huf {

CodeUnitCounts countCodeUnits(const MemoryStream& plainData) {
    const auto bytes = plainData.bytes();
    // Weights are signed 32-bit and the root's weight is the total.
    if (bytes.size() / 2 > static_cast<std::size_t>(INT32_MAX)) {
        throw HufError("Table too large: more than 2147483647 characters");
    }
    std::vector<std::uint32_t> counts(kUnpackableCodeUnit, 0);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit != kUnpackableCodeUnit) {
            ++counts[unit];
        }
    }
    CodeUnitCounts result;
    result.counts.resize(kUnpackableCodeUnit);
    for (std::size_t unit = 0; unit < counts.size(); ++unit) {
        result.counts[unit] = static_cast<std::int32_t>(counts[unit]);
        if (counts[unit] != 0) {
            ++result.distinct;
        }
    }
    if (result.distinct == 1) {
        throw HufError("Cannot pack a table whose texts use only one distinct character");
    }
    if (result.distinct > kMaxDistinctCodeUnits) {
        throw HufError("Too many distinct characters: " + std::to_string(result.distinct) + " (the limit is " +
                       std::to_string(kMaxDistinctCodeUnits) + ")");
    }
    return result;
}

}  // namespace huf
