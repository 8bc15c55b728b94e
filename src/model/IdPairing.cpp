// Tables hold up to hundreds of millions of entries; a hash map of ids
// would allocate per id, a comparison sort costs n log n. Indices sorted
// by id stably keep each id's entries in table order, which is what gives
// every entry its rank. Tables mostly keep their entries in id order, a
// few aside: their ids fall into a few runs in order, which merging sorts
// in a pass or two; any other table takes a radix sort, a byte-wide pass
// for each byte of the ids that varies, of keys that carry their ids. The
// ids in sorted order then give the ranks and the pairs in one pass each,
// front to back, where looking each id up in table order would miss the
// cache once an entry. Ranks alone, for such a table, come from walking its runs side by
// side, without the sorted indices. A translation of the same table mostly
// holds the same ids in the same order: each entry's partner is then the
// one at its place, found without sorting either side. The arrays, several
// megabytes each for a large table, are taken in huge pages where there are
// any.
#include "vellicord/model/IdPairing.h"

#include <algorithm>
#include <array>
#include <future>
#include <numeric>

#include "vellicord/base/HugePages.h"
#include "vellicord/base/Threads.h"

namespace vellicord::model {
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

// The ids' digits as the radix sort takes them, 11 bits at a time: three
// passes at most, fewer where the ids are small, and counts that stay in
// the first-level cache.
constexpr unsigned kDigitBits = 11;
constexpr unsigned kDigits = (32 + kDigitBits - 1) / kDigitBits;
constexpr std::size_t kDigitValues = std::size_t{1} << kDigitBits;

// Sorts by id, stably, (id, index) keys a digit at a time, skipping the
// digits that are the same in every id. A key carries its id, so a pass
// reads its keys front to back and never looks an id up where the last
// pass left its entry.
void radixSort(std::span<const std::uint32_t> ids, SortedIds& sorted) {
    std::vector<std::uint64_t> keys;
    std::vector<std::uint64_t> scratch;
    platform::reserveLarge(keys, ids.size());
    platform::reserveLarge(scratch, ids.size());
    keys.resize(ids.size());
    scratch.resize(ids.size());
    std::vector<std::array<std::uint32_t, kDigitValues + 1>> starts(kDigits);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        keys[i] = (std::uint64_t{ids[i]} << 32) | i;
        for (unsigned d = 0; d < kDigits; ++d) ++starts[d][((ids[i] >> (d * kDigitBits)) & (kDigitValues - 1)) + 1];
    }
    for (unsigned d = 0; d < kDigits; ++d) {
        std::array<std::uint32_t, kDigitValues + 1>& start = starts[d];
        if (std::find(start.begin(), start.end(), ids.size()) != start.end()) continue;
        for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
        const unsigned shift = 32 + d * kDigitBits;
        for (const std::uint64_t key : keys) scratch[start[(key >> shift) & (kDigitValues - 1)]++] = key;
        keys.swap(scratch);
    }
    sorted.ids.resize(ids.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        sorted.order[k] = static_cast<std::uint32_t>(keys[k]);
        sorted.ids[k] = static_cast<std::uint32_t>(keys[k] >> 32);
    }
}

// The entries in id order (stable), and their ids in that order.
SortedIds sortIds(std::span<const std::uint32_t> ids) {
    SortedIds sorted;
    platform::reserveLarge(sorted.order, ids.size());
    platform::reserveLarge(sorted.ids, ids.size());
    sorted.order.resize(ids.size());
    std::vector<std::size_t> runs = runsInOrder(ids);
    if (runs.empty()) {
        radixSort(ids, sorted);
        return sorted;
    }
    std::iota(sorted.order.begin(), sorted.order.end(), std::uint32_t{0});
    if (runs.size() > 2) {
        std::vector<std::uint32_t> scratch;
        platform::reserveLarge(scratch, ids.size());
        scratch.resize(ids.size());
        mergeRuns(ids, std::move(runs), sorted.order, scratch);
    }
    sorted.ids.resize(ids.size());
    for (std::size_t k = 0; k < ids.size(); ++k) sorted.ids[k] = ids[sorted.order[k]];
    return sorted;
}

// Each entry's rank, from the ids in sorted order: within a run of equal
// ids, the ranks count up.
std::vector<std::uint32_t> ranksOf(const SortedIds& sorted) {
    std::vector<std::uint32_t> ranks;
    platform::reserveLarge(ranks, sorted.order.size());
    ranks.resize(sorted.order.size());
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < sorted.order.size(); ++k) {
        rank = k > 0 && sorted.ids[k - 1] == sorted.ids[k] ? rank + 1 : 1;
        ranks[sorted.order[k]] = rank;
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
    if (runs.empty()) return ranksOf(sortIds(ids));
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
    SortedIds sorted = sortIds(ids);
    sorted.ranks = ranksOf(sorted);
    return sorted;
}

// A merge by id that takes the first part's entry first among equal ids,
// as a stable sort of the whole would order them.
SortedIds joinSorted(SortedIds first, SortedIds second, std::uint32_t offset) {
    SortedIds joined;
    const std::size_t size = first.order.size() + second.order.size();
    platform::reserveLarge(joined.order, size);
    platform::reserveLarge(joined.ids, size);
    joined.order.resize(size);
    joined.ids.resize(size);
    std::size_t a = 0;
    std::size_t b = 0;
    for (std::size_t k = 0; k < size; ++k) {
        const bool fromFirst = b == second.ids.size() || (a < first.ids.size() && first.ids[a] <= second.ids[b]);
        joined.ids[k] = fromFirst ? first.ids[a] : second.ids[b];
        joined.order[k] = fromFirst ? first.order[a++] : second.order[b++] + offset;
    }
    joined.ranks = ranksOf(joined);
    return joined;
}

IdPairing pairById(std::span<const std::uint32_t> first, std::span<const std::uint32_t> second) {
    if (sameIds(first, second)) return pairSameIds(first);
    return pairSorted(first, sortById(first), second, sortById(second));
}

// Both sides run by id, and within an id by rank: walked side by side,
// the k-th entry of an id on one side meets the k-th on the other, and
// entries of an id one side has more of are passed by.
IdPairing pairSorted(std::span<const std::uint32_t> first, SortedIds firstSorted, std::span<const std::uint32_t> second,
                     SortedIds secondSorted) {
    IdPairing pairing;
    platform::reserveLarge(pairing.partnerOfFirst, first.size());
    pairing.partnerOfFirst.assign(first.size(), kNoPartner);
    pairing.secondPaired.assign(second.size(), false);
    pairing.firstRank = std::move(firstSorted.ranks);
    pairing.secondRank = std::move(secondSorted.ranks);
    const std::vector<std::uint32_t>& firstIds = firstSorted.ids;
    const std::vector<std::uint32_t>& secondIds = secondSorted.ids;
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < firstIds.size() && b < secondIds.size()) {
        if (firstIds[a] < secondIds[b]) {
            ++a;
        } else if (firstIds[a] > secondIds[b]) {
            ++b;
        } else {
            const std::uint32_t j = secondSorted.order[b];
            pairing.partnerOfFirst[firstSorted.order[a]] = j;
            pairing.secondPaired[j] = true;
            ++a;
            ++b;
        }
    }
    return pairing;
}

IdPairing pairTables(std::span<const std::uint32_t> source, std::span<const std::uint32_t> translation) {
    if (sameIds(source, translation)) return pairSameIds(source);
    if constexpr (!platform::kThreadsAvailable) return pairById(source, translation);
    const std::size_t half = translation.size() / 2;
    std::future<SortedIds> firstHalf =
        std::async(std::launch::async, [translation, half] { return sortById(translation.first(half)); });
    std::future<SortedIds> secondHalf =
        std::async(std::launch::async, [translation, half] { return sortById(translation.subspan(half)); });
    SortedIds sourceSorted = sortById(source);
    SortedIds translationSorted = joinSorted(firstHalf.get(), secondHalf.get(), static_cast<std::uint32_t>(half));
    return pairSorted(source, std::move(sourceSorted), translation, std::move(translationSorted));
}

}  // namespace vellicord::model
