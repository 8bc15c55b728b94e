// Tables hold up to hundreds of millions of entries; a hash map of ids
// would allocate per id, a comparison sort costs n log n. Indices sorted
// by id with a stable radix sort keep each id's entries in table order,
// which is what gives every entry its rank. The arrays, several megabytes
// each for a large table, are taken in huge pages where there are any.
#include "po/IdPairing.h"

#include <array>

#include "platform/HugePages.h"

namespace po {
namespace {

std::vector<std::uint32_t> orderById(std::span<const std::uint32_t> ids) {
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> scratch;
    platform::reserveLarge(order, ids.size());
    platform::reserveLarge(scratch, ids.size());
    order.resize(ids.size());
    scratch.resize(ids.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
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

}  // namespace

std::vector<std::uint32_t> idRanks(std::span<const std::uint32_t> ids) {
    return ranksOf(ids, orderById(ids));
}

IdPairing pairById(std::span<const std::uint32_t> first, std::span<const std::uint32_t> second) {
    IdPairing pairing;
    platform::reserveLarge(pairing.partnerOfFirst, first.size());
    pairing.partnerOfFirst.assign(first.size(), kNoPartner);
    pairing.secondPaired.assign(second.size(), false);
    const std::vector<std::uint32_t> firstOrder = orderById(first);
    const std::vector<std::uint32_t> secondOrder = orderById(second);
    pairing.firstRank = ranksOf(first, firstOrder);
    pairing.secondRank = ranksOf(second, secondOrder);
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

}  // namespace po
