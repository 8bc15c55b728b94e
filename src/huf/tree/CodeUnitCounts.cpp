// Counting is the first step of every pack, so it is also where a table that
// no valid tree can hold is refused, with a message that says why.
//
// A text repeats its commonest code units often, and an increment of the
// counter that the previous one has just stored waits for that store; so
// units go to four sets of counters in turn, and a large table is counted in
// two halves on two threads.
#include "vellicord/huf/tree/CodeUnitCounts.h"

#include <array>
#include <span>
#include <string>
#include <thread>

#include "vellicord/base/Error.h"
#include "vellicord/base/Threads.h"

namespace vellicord::huf {
namespace {

constexpr std::size_t kCounterSets = 4;
// Below this many bytes a second thread costs more than it saves.
constexpr std::size_t kBytesWorthAThread = std::size_t{8} << 20;

// Adds the count of every code unit in bytes (low byte first) to counts.
void countInto(std::span<const std::uint8_t> bytes, std::vector<std::uint32_t>& counts) {
    std::array<std::vector<std::uint32_t>, kCounterSets> sets;
    for (auto& set : sets) set.assign(kCodeUnitValues, 0);
    const std::size_t units = bytes.size() / 2;
    std::size_t i = 0;
    for (; i + kCounterSets <= units; i += kCounterSets) {
        for (std::size_t k = 0; k < kCounterSets; ++k) {
            ++sets[k][static_cast<std::uint16_t>(bytes[2 * (i + k)] | (bytes[2 * (i + k) + 1] << 8))];
        }
    }
    for (; i < units; ++i) ++sets[0][static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8))];
    for (std::size_t unit = 0; unit < counts.size(); ++unit) {
        for (const auto& set : sets) counts[unit] += set[unit];
    }
}

}  // namespace

CodeUnitCounts countCodeUnits(const MemoryStream& plainData) {
    const auto bytes = plainData.bytes();
    // Weights are signed 32-bit and the root's weight is the total.
    if (bytes.size() / 2 > static_cast<std::size_t>(INT32_MAX)) {
        throw Error("Table too large: more than " + std::to_string(INT32_MAX) + " characters");
    }
    // One counter more than the packable units: U+FFFF is counted, and
    // left out below.
    std::vector<std::uint32_t> counts(kCodeUnitValues, 0);
    if (!platform::kThreadsAvailable || bytes.size() < kBytesWorthAThread) {
        countInto(bytes, counts);
    } else {
        const std::size_t half = bytes.size() / 4 * 2;
        std::vector<std::uint32_t> secondCounts(kCodeUnitValues, 0);
        // countInto throws nothing, so the thread is always joined below.
        std::thread second([&] { countInto(bytes.subspan(half), secondCounts); });
        countInto(bytes.first(half), counts);
        second.join();
        for (std::size_t unit = 0; unit < counts.size(); ++unit) counts[unit] += secondCounts[unit];
    }
    CodeUnitCounts result;
    result.counts.resize(kUnpackableCodeUnit);
    for (std::size_t unit = 0; unit < kUnpackableCodeUnit; ++unit) {
        result.counts[unit] = static_cast<std::int32_t>(counts[unit]);
        if (counts[unit] != 0) {
            ++result.distinct;
        }
    }
    if (result.distinct == 1) {
        throw Error("Cannot pack a table whose texts use only one distinct character");
    }
    if (result.distinct > kMaxDistinctCodeUnits) {
        throw Error("Too many distinct characters: " + std::to_string(result.distinct) + " (the limit is " +
                    std::to_string(kMaxDistinctCodeUnits) + ")");
    }
    return result;
}

}  // namespace vellicord::huf
