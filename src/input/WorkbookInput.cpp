#include "vellicord/input/WorkbookInput.h"

#include "vellicord/input/WorkbookTable.h"
#include "vellicord/xlsx/Workbook.h"

namespace vellicord::input {

TableInput workbookTranslation(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    const xlsx::ReadWorkbook book = xlsx::readWorkbook(bytes, fileName);
    TableInput table;
    table.kind = InputKind::Workbook;
    for (const xlsx::ReadRow& read : book.entries) {
        table.addChecked(read.row.id, read.rowNumber, rowState(read.row), read.row.translation, read.row.source);
        table.sheets.push_back(read.sheet);
    }
    table.counts.removed = book.removed.size();
    table.sheetNames = book.sheetNames;
    return table;
}

}  // namespace vellicord::input
