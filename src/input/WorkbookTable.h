// A workbook (xlsx/Workbook.h) as the other modes read a table: the table
// it packs into, and the older translation it stands for when it is given
// as a translation.
//
// The workbook's rows follow the rules of a PO file's entries exactly:
// "needs review" is fuzzy, the previous source the previous msgid, the
// note the translator comments, the sheet "removed" the obsolete entries.
// So a workbook given as a translation is turned into the PO text of that
// older translation, and the rules that carry a PO file over to a new
// source (modes/po/MakePo.h) are the workbook's too, written once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/TableInput.h"
#include "po/PackTable.h"
#include "xlsx/Workbook.h"

namespace vellicord::input {

struct WorkbookTable {
    // Kind Workbook; each entry's line is its row number in its sheet.
    TableInput table;
    // Its rows by status (fuzzy: needs review; obsolete: removed rows).
    po::PoCounts counts;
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

// What a row's status makes of it, as a PO entry's state would be.
po::EntryState rowState(const xlsx::RowView& row);
inline po::EntryState rowState(const xlsx::Row& row) {
    return rowState(xlsx::viewOf(row));
}

// The PO text of the translation a workbook holds, for the update rules:
// each row an entry whose context is its id as -po writes it ("<id>", or
// "<id> (<k>)" for the k-th row with that id), msgid its source, msgstr
// its translation, fuzzy with its previous source when it needs review,
// its note as translator comments; removed rows as obsolete entries. Fails
// on a text a PO file cannot carry (a lone surrogate), naming its row.
std::string workbookAsPo(std::span<const std::uint8_t> bytes, std::string_view fileName = {});

// Whether the bytes are a zip archive, which is read as a workbook.
bool isWorkbook(std::span<const std::uint8_t> content);

// Plain UTF-8 and UTF-16 both ways, for the notes, which are free text
// with no escapes of the table's own. toUtf8 is false for a lone surrogate.
std::u16string utf16Of(std::string_view utf8);
bool appendUtf8(std::u16string_view text, std::string& out);

}  // namespace vellicord::input
