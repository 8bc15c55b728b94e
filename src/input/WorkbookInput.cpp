#include "input/WorkbookInput.h"

#include "input/WorkbookTable.h"
#include "xlsx/Workbook.h"

namespace vellicord::check {

TableInput workbookTranslation(std::span<const std::uint8_t> bytes) {
    const xlsx::ReadWorkbook book = xlsx::readWorkbook(bytes);
    TableInput input;
    input.kind = input::InputKind::Workbook;
    for (const xlsx::ReadRow& read : book.entries) {
        const po::EntryState state = input::rowState(read.row);
        input.ids.push_back(read.row.id);
        input.held.lines.push_back(read.rowNumber);
        input.finished.push_back(state == po::EntryState::Translated);
        input.held.texts.appendable().append(read.row.translation);
        input.held.texts.closeText();
        input.msgids.appendable().append(read.row.source);
        input.msgids.closeText();
        input.counts.add(state);
    }
    input.counts.obsolete = book.removed.size();
    return input;
}

}  // namespace vellicord::check
