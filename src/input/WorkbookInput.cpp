/*
 * Reads a workbook given as a translation. Each entries row goes into the table through
 * addChecked, with its row number as its line and its state from rowState. Removed rows only raise
 * the removed count.
 */
#include "vellicord/input/WorkbookInput.h"

#include "vellicord/input/WorkbookTable.h"
#include "vellicord/xlsx/Workbook.h"

namespace vellicord::input {

TableInput workbookTranslation(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    TableInput table;
    table.kind = InputKind::Workbook;
    const auto onEntryRow = [&table](const xlsx::ReadRow& read) {
        table.addChecked(read.row.id, read.rowNumber, rowState(read.row), read.row.translation, read.row.source);
        // Pushed once per addChecked, so sheets stays index for index with ids, and placeOf can
        // name each row's sheet through sheetNames.
        table.sheets.push_back(read.sheet);
    };
    const auto onRemovedRow = [&table](const xlsx::ReadRow&) { ++table.counts.removed; };
    table.sheetNames = xlsx::readWorkbookRows(bytes, fileName, onEntryRow, onRemovedRow).sheetNames;
    return table;
}

}  // namespace vellicord::input
