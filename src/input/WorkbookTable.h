// A workbook (xlsx/Workbook.h) as the other modes read a table: the table
// it packs into, and the older translation it stands for when it is given
// as a translation.
//
// As an older translation, a workbook is read as the model's entries
// (xlsx/WorkbookEntries.h, input/EarlierTranslation.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellicord/input/TableInput.h"
#include "vellicord/po/PackTable.h"
#include "vellicord/xlsx/Workbook.h"

namespace vellicord::input {

struct WorkbookTable {
    // Kind Workbook; each entry's line is its row number in its sheet.
    TableInput table;
    // Its rows by status (fuzzy: needs review; obsolete: removed rows).
    model::Counts counts;
    // Texts packed with CR LF restored where the row's source used it.
    std::size_t restoredCrLf = 0;
    // The reader's lines about cells taken with a conversion.
    std::vector<std::string> warnings;
};

// The table a workbook packs into: each entries row in order, with its
// translation where that is non-empty and the row does not need review,
// else its source; where the row's source used CR LF (the hidden record,
// or the source itself without one) and the packed text breaks its lines
// with LF alone, they become CR LF. Fails with the reader's message, or
// naming the row of a text holding U+FFFF, which no table can pack.
// fileName, where known, names the workbook in messages.
WorkbookTable packTableOfWorkbook(std::span<const std::uint8_t> bytes, std::string_view fileName = {});

// What a row's status makes of it.
model::EntryState rowState(const xlsx::RowView& row);
inline model::EntryState rowState(const xlsx::Row& row) {
    return rowState(xlsx::viewOf(row));
}

}  // namespace vellicord::input
