// Pairing by id against a plain count of each id's entries: every shape of
// table takes its own way through the pairing (ids in one run in order, in
// a few runs, in many, the same ids on both sides), and all must give the
// ranks and partners that counting gives. It runs in the page's WebAssembly
// build as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "vellicord/model/IdPairing.h"

using namespace vellicord;

namespace {

// Which entry with its id each entry is, counted.
std::vector<std::uint32_t> countedRanks(const std::vector<std::uint32_t>& ids) {
    std::map<std::uint32_t, std::uint32_t> seen;
    std::vector<std::uint32_t> ranks;
    for (const std::uint32_t id : ids) ranks.push_back(++seen[id]);
    return ranks;
}

// Each first entry's partner: the second entry with its id and rank.
std::vector<std::uint32_t> countedPartners(const std::vector<std::uint32_t>& first,
                                           const std::vector<std::uint32_t>& second) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> places;
    const std::vector<std::uint32_t> secondRanks = countedRanks(second);
    for (std::size_t j = 0; j < second.size(); ++j) places[{second[j], secondRanks[j]}] = static_cast<std::uint32_t>(j);
    const std::vector<std::uint32_t> firstRanks = countedRanks(first);
    std::vector<std::uint32_t> partners;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const auto found = places.find({first[i], firstRanks[i]});
        partners.push_back(found == places.end() ? model::kNoPartner : found->second);
    }
    return partners;
}

// Ids in `runs` runs in order, with ids that repeat within and across runs.
std::vector<std::uint32_t> idsInRuns(std::size_t count, std::size_t runs, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> ids;
    for (std::size_t r = 0; r < runs; ++r) {
        std::uint32_t id = static_cast<std::uint32_t>(random() % 50);
        for (std::size_t k = 0; k < count / runs; ++k) {
            ids.push_back(id);
            id += static_cast<std::uint32_t>(random() % 3);
        }
    }
    return ids;
}

void expectCountedBy(const model::IdPairing& pairing, const std::vector<std::uint32_t>& first,
                     const std::vector<std::uint32_t>& second) {
    EXPECT_EQ(pairing.samePlaces, first == second);
    EXPECT_EQ(pairing.firstRank, countedRanks(first));
    const std::vector<std::uint32_t> secondRanks = countedRanks(second);
    const std::vector<std::uint32_t> partners = countedPartners(first, second);
    std::vector<bool> paired(second.size(), false);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(pairing.partnerOf(i), partners[i]) << "entry " << i;
        if (partners[i] != model::kNoPartner) paired[partners[i]] = true;
    }
    for (std::size_t j = 0; j < second.size(); ++j) {
        EXPECT_EQ(pairing.paired(j), paired[j]) << "entry " << j;
        EXPECT_EQ(pairing.rankOfSecond(j), secondRanks[j]) << "entry " << j;
    }
}

// Both ways of pairing: the plain one, and the tables' one, which sorts the
// translation on threads of their own where the build has threads (and
// must not try where it has none, as in the page's build, in which a
// thread's start never returns).
void expectCounted(const std::vector<std::uint32_t>& first, const std::vector<std::uint32_t>& second) {
    {
        SCOPED_TRACE("pairById");
        expectCountedBy(model::pairById(first, second), first, second);
    }
    SCOPED_TRACE("pairTables");
    expectCountedBy(model::pairTables(first, second), first, second);
}

}  // namespace

TEST(IdPairing, RanksAndPartnersAreThoseCounted) {
    const std::vector<std::vector<std::uint32_t>> tables = {
        {},
        {7},
        {5, 5, 5},
        {1, 2, 3, 2, 3, 4, 1},                                // two runs, repeats across them
        {9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 9},  // the most runs walked side by side, and one more
        {9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2, 9},
        idsInRuns(3000, 1, 1),
        idsInRuns(3000, 2, 2),
        idsInRuns(3000, 16, 3),
        idsInRuns(3000, 17, 4),
        idsInRuns(3000, 300, 5),
    };
    for (std::size_t t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE("table " + std::to_string(t));
        EXPECT_EQ(model::idRanks(tables[t]), countedRanks(tables[t]));
        // The same ids on both sides, then against every other table.
        expectCounted(tables[t], tables[t]);
        expectCounted(tables[t], tables[(t + 1) % tables.size()]);
        expectCounted(tables[(t + 1) % tables.size()], tables[t]);
    }
}
