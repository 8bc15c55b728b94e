// The active entries of a PO file made from a table, one per source entry,
// written run by run: worker threads write a run's entries, their texts
// and their partners' texts decoded into place (RunEntries.h), in one of a
// few reused slots, and the slots are written out in order as each is
// ready. So the bytes are those one pass would write, a
// large table is never held whole, and a failure is the first in file
// order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "vellicord/huf/HufFile.h"
#include "vellicord/modes/po/MakePo.h"
#include "vellicord/modes/po/RunEntries.h"

namespace vellicord::po {

struct ActiveEntries {
    std::span<const std::uint32_t> ids;
    // Which entry with its id each source entry is (1 for the first).
    std::span<const std::uint32_t> ranks;
    TableTexts source;
    // Without a translation, every msgstr is empty (a template).
    const TableTexts* translation = nullptr;
    // For each source entry, its partner in the translation or model::kNoPartner;
    // empty where each entry's partner is the one at its place
    // (model::IdPairing::samePlaces).
    std::span<const std::uint32_t> partners;
};

// Writes the entries, each after a blank line, through write, and adds
// their counts to report. Fails with the message of the first text a PO
// file cannot carry.
void writeActiveEntries(const ActiveEntries& entries, const std::function<void(std::string_view)>& write,
                        PoReport& report);

}  // namespace vellicord::po
