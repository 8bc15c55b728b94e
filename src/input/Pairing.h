// Pairs the entries of a source and a translation by id: the k-th entry
// with an id in the source goes with the k-th entry with that id in the
// translation, so that tables with repeated ids pair up in file order, as
// the PO export pairs them. What is left over on either side is what the
// [ids] rule reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "huf/HufFile.h"

namespace vellicord::check {

struct Unpaired {
    std::size_t index = 0;  // of the entry, in its own table
    // How many entries with this id each table has.
    std::size_t inSource = 0;
    std::size_t inTranslation = 0;
};

constexpr std::size_t kNoPartner = static_cast<std::size_t>(-1);

struct Pairing {
    // Source index of translation entry t; kNoPartner when it has none.
    std::size_t sourceOf(std::size_t t) const { return samePlaces ? t : partners[t]; }
    // Both tables have the same ids in the same order, as a translation
    // made from its source has: each entry pairs with the one at its place,
    // and partners is left empty (a large table's list of partners costs
    // more to set up than the check of its first blocks).
    bool samePlaces = false;
    std::vector<std::size_t> partners;
    // Source entries without a partner, in source order.
    std::vector<Unpaired> sourceLeft;
    // Translation entries without a partner, in translation order.
    std::vector<Unpaired> translationLeft;
};

Pairing pairById(const huf::LongwordArray& source, const huf::LongwordArray& translation);

}  // namespace vellicord::check
