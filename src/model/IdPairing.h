// Entries of two tables paired by id: the k-th entry with an id on one side
// with the k-th entry with that id on the other. Both sides are put in id
// order by a stable sort, linear in the number of entries (IdPairing.cpp),
// then walked side by side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vellicord::model {

constexpr std::uint32_t kNoPartner = 0xFFFFFFFFu;

struct IdPairing {
    // Both sides hold the same ids in the same order, as a translation of
    // the same table does: each entry's partner is the one at its place,
    // and partnerOfFirst, secondPaired and secondRank are left empty (the
    // accessors below answer for them).
    bool samePlaces = false;
    // For each entry of the first side, the index of its partner on the
    // second, or kNoPartner.
    std::vector<std::uint32_t> partnerOfFirst;
    // For each entry of the second side, whether it has a partner.
    std::vector<bool> secondPaired;
    // For each entry of either side, which entry with its id it is on its
    // side (1 for the first).
    std::vector<std::uint32_t> firstRank;
    std::vector<std::uint32_t> secondRank;

    std::uint32_t partnerOf(std::size_t i) const {
        return samePlaces ? static_cast<std::uint32_t>(i) : partnerOfFirst[i];
    }
    bool paired(std::size_t j) const { return samePlaces || secondPaired[j]; }
    std::uint32_t rankOfSecond(std::size_t j) const { return samePlaces ? firstRank[j] : secondRank[j]; }
};

IdPairing pairById(std::span<const std::uint32_t> first, std::span<const std::uint32_t> second);

// pairById for a source mostly in id order (a game's table) and a
// translation that may stand in any order: the translation is sorted in
// two halves on threads of their own where the build has threads.
IdPairing pairTables(std::span<const std::uint32_t> source, std::span<const std::uint32_t> translation);

// Whether both sides hold the same ids in the same order, as a translation
// of the same table does; each entry's partner is then the one at its
// place (pairSameIds), and neither side needs sorting.
bool sameIds(std::span<const std::uint32_t> first, std::span<const std::uint32_t> second);
IdPairing pairSameIds(std::span<const std::uint32_t> ids);

// One side's entries in id order (stable) and each entry's rank (1 for the
// first with its id): the half of the pairing that needs only that side, so
// that each side can be sorted as soon as it is read.
struct SortedIds {
    std::vector<std::uint32_t> order;
    // The ids in that order.
    std::vector<std::uint32_t> ids;
    std::vector<std::uint32_t> ranks;
};
SortedIds sortById(std::span<const std::uint32_t> ids);

// One side sorted in two parts, the second part's entries starting at
// entry `offset`, joined into the side sorted whole.
SortedIds joinSorted(SortedIds first, SortedIds second, std::uint32_t offset);

// pairById from both sides sorted.
IdPairing pairSorted(std::span<const std::uint32_t> first, SortedIds firstSorted, std::span<const std::uint32_t> second,
                     SortedIds secondSorted);

// Which entry with its id each entry is (1 for the first), in table order.
std::vector<std::uint32_t> idRanks(std::span<const std::uint32_t> ids);

}  // namespace vellicord::model
