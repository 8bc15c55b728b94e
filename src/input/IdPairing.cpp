// Tables hold up to hundreds of millions of entries; a hash map of ids
// would allocate per id, a comparison sort costs n log n. Indices sorted
// by id stably keep each id's entries in table order, which is what gives
// every entry its rank. Tables mostly keep their entries in id order, a
// few aside: their ids fall into a few runs in order, which merging sorts
// in a pass or two; any other table takes a radix sort, four byte-wide
// passes. Ranks alone, for such a table, come from walking its runs side by
// side, without the sorted indices. A translation of the same table mostly
// holds the same ids in the same order: each entry's partner is then the
// one at its place, found without sorting either side. The arrays, several
// megabytes each for a large table, are taken in huge pages where there are
// any.
#include "input/IdPairing.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "base/HugePages.h"

namespace vellicord::po {
namespace {

// Past this many runs in order, the radix sort's four passes cost less
// than the merges.
constexpr std::size_t kMostMergedRuns = 16;

// Where each run of ids in order starts, and the end; empty when there are
// more runs than are worth merging.
std::vector<std::size_t> runsInOrder(std::span<const std::uint32_t> ids) {
    std::vector<std::size_t> bounds{0};
    for (std::size_t i = 1; i < ids.size(); ++i) {
        if (ids[i] >= ids[i - 1]) continue;
        if (bounds.size() == kMostMergedRuns) return {};
        bounds.push_back(i);
    }
    bounds.push_back(ids.size());
    return bounds;
}

// Merges neighbouring runs until one is left. A merge takes the earlier
// run's entry first among equal ids, so the order stays stable.
void mergeRuns(std::span<const std::uint32_t> ids, std::vector<std::size_t> bounds, std::vector<std::uint32_t>& order,
               std::vector<std::uint32_t>& scratch) {
    const auto byId = [&ids](std::uint32_t a, std::uint32_t b) { return ids[a] < ids[b]; };
    while (bounds.size() > 2) {
        std::vector<std::size_t> merged;
        for (std::size_t r = 0; r + 1 < bounds.size(); r += 2) {
            const auto first = static_cast<std::ptrdiff_t>(bounds[r]);
            const auto middle = static_cast<std::ptrdiff_t>(bounds[r + 1]);
            const auto end = static_cast<std::ptrdiff_t>(r + 2 < bounds.size() ? bounds[r + 2] : bounds[r + 1]);
            std::merge(order.begin() + first, order.begin() + middle, order.begin() + middle, order.begin() + end,
                       scratch.begin() + first, byId);
            merged.push_back(bounds[r]);
        }
        merged.push_back(ids.size());
        order.swap(scratch);
        bounds = std::move(merged);
    }
}

std::vector<std::uint32_t> orderById(std::span<const std::uint32_t> ids) {
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> scratch;
    platform::reserveLarge(order, ids.size());
    order.resize(ids.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::vector<std::size_t> runs = runsInOrder(ids);
    if (runs.size() == 2) return order;
    platform::reserveLarge(scratch, ids.size());
    scratch.resize(ids.size());
    if (!runs.empty()) {
        mergeRuns(ids, std::move(runs), order, scratch);
        return order;
    }
    for (unsigned shift = 0; shift < 32; shift += 8) {
        std::array<std::size_t, 257> starts{};
        for (const std::uint32_t id : ids) ++starts[((id >> shift) & 0xFF) + 1];
        if (starts[1] == ids.size()) continue;
        for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
        for (const std::uint32_t index : order) scratch[starts[(ids[index] >> shift) & 0xFF]++] = index;
        order.swap(scratch);
    }
    return order;
}

std::vector<std::uint32_t> ranksOf(std::span<const std::uint32_t> ids, const std::vector<std::uint32_t>& order) {
    std::vector<std::uint32_t> ranks;
    platform::reserveLarge(ranks, ids.size());
    ranks.resize(ids.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const bool continues = k > 0 && ids[order[k - 1]] == ids[order[k]];
        ranks[order[k]] = continues ? ranks[order[k - 1]] + 1 : 1;
    }
    return ranks;
}

// The ranks of ids that fall into these runs in order: the runs are walked
// side by side, the earliest run first among equal ids, as a stable sort
// would order them. Each run's next id stands beside the others, a run
// that is done as one past every id, so that the next run to take is
// chosen without branches: which one it is cannot be predicted where the
// runs' ids interleave.
std::vector<std::uint32_t> ranksOfRuns(std::span<const std::uint32_t> ids, const std::vector<std::size_t>& bounds) {
    constexpr std::uint64_t kDone = std::uint64_t{1} << 32;
    std::vector<std::uint32_t> ranks;
    platform::reserveLarge(ranks, ids.size());
    ranks.resize(ids.size());
    std::array<std::size_t, kMostMergedRuns> next{};
    std::array<std::size_t, kMostMergedRuns> end{};
    std::array<std::uint64_t, kMostMergedRuns> head{};
    const std::size_t runs = bounds.size() - 1;
    for (std::size_t r = 0; r < runs; ++r) {
        next[r] = bounds[r];
        end[r] = bounds[r + 1];
        head[r] = next[r] != end[r] ? ids[next[r]] : kDone;
    }
    std::uint32_t rank = 0;
    std::uint64_t previous = kDone;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        std::size_t lowest = 0;
        for (std::size_t r = 1; r < runs; ++r) lowest = head[r] < head[lowest] ? r : lowest;
        const std::size_t i = next[lowest]++;
        head[lowest] = next[lowest] != end[lowest] ? ids[next[lowest]] : kDone;
        rank = ids[i] == previous ? rank + 1 : 1;
        previous = ids[i];
        ranks[i] = rank;
    }
    return ranks;
}

}  // namespace

std::vector<std::uint32_t> idRanks(std::span<const std::uint32_t> ids) {
    const std::vector<std::size_t> runs = runsInOrder(ids);
    if (runs.empty()) return ranksOf(ids, orderById(ids));
    return ranksOfRuns(ids, runs);
}

bool sameIds(std::span<const std::uint32_t> first, std::span<const std::uint32_t> second) {
    return std::equal(first.begin(), first.end(), second.begin(), second.end());
}

IdPairing pairSameIds(std::span<const std::uint32_t> ids) {
    IdPairing pairing;
    pairing.samePlaces = true;
    pairing.firstRank = idRanks(ids);
    return pairing;
}

SortedIds sortById(std::span<const std::uint32_t> ids) {
    SortedIds sorted;
    sorted.order = orderById(ids);
    sorted.ranks = ranksOf(ids, sorted.order);
    return sorted;
}

IdPairing pairById(std::span<const std::uint32_t> first, std::span<const std::uint32_t> second) {
    if (sameIds(first, second)) return pairSameIds(first);
    return pairSorted(first, sortById(first), second, sortById(second));
}

IdPairing pairSorted(std::span<const std::uint32_t> first, SortedIds firstSorted, std::span<const std::uint32_t> second,
                     SortedIds secondSorted) {
    IdPairing pairing;
    platform::reserveLarge(pairing.partnerOfFirst, first.size());
    pairing.partnerOfFirst.assign(first.size(), kNoPartner);
    pairing.secondPaired.assign(second.size(), false);
    const std::vector<std::uint32_t>& firstOrder = firstSorted.order;
    const std::vector<std::uint32_t>& secondOrder = secondSorted.order;
    pairing.firstRank = std::move(firstSorted.ranks);
    pairing.secondRank = std::move(secondSorted.ranks);
    // Both orders run by id, and within an id by rank: a pair is an equal
    // id with an equal rank.
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < firstOrder.size() && b < secondOrder.size()) {
        const std::uint32_t i = firstOrder[a];
        const std::uint32_t j = secondOrder[b];
        if (first[i] < second[j] || (first[i] == second[j] && pairing.firstRank[i] < pairing.secondRank[j])) {
            ++a;
        } else if (first[i] > second[j] || pairing.firstRank[i] > pairing.secondRank[j]) {
            ++b;
        } else {
            pairing.partnerOfFirst[i] = j;
            pairing.secondPaired[j] = true;
            ++a;
            ++b;
        }
    }
    return pairing;
}

}  // namespace vellicord::po
