#include "input/WorkbookInput.h"

#include "input/WorkbookTable.h"
#include "xlsx/Workbook.h"

namespace vellicord::input {

TableInput workbookTranslation(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    const xlsx::ReadWorkbook book = xlsx::readWorkbook(bytes, fileName);
    TableInput table;
    table.kind = InputKind::Workbook;
    for (const xlsx::ReadRow& read : book.entries) {
        const model::EntryState state = rowState(read.row);
        table.ids.push_back(read.row.id);
        table.lines.push_back(read.rowNumber);
        table.sheets.push_back(read.sheet);
        table.finished.push_back(state == model::EntryState::Translated);
        table.texts.appendable().append(read.row.translation);
        table.texts.closeText();
        table.msgids.appendable().append(read.row.source);
        table.msgids.closeText();
        table.counts.add(state);
    }
    table.counts.removed = book.removed.size();
    table.sheetNames = book.sheetNames;
    return table;
}

}  // namespace vellicord::input
