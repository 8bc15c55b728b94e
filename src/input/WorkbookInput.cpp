#include "input/WorkbookInput.h"

#include "xlsx/WorkbookEntries.h"

namespace vellicord::input {

TableInput checkedTranslation(const model::Translation& translation, InputKind kind) {
    TableInput table;
    table.kind = kind;
    for (const model::Entry& entry : translation.entries) {
        if (entry.removed) {
            ++table.counts.removed;
            continue;
        }
        const model::EntryState state = entry.state();
        table.ids.push_back(entry.id);
        table.lines.push_back(entry.line);
        table.finished.push_back(state == model::EntryState::Translated);
        table.texts.appendable().append(entry.translation);
        table.texts.closeText();
        table.msgids.appendable().append(entry.source);
        table.msgids.closeText();
        table.counts.add(state);
    }
    return table;
}

TableInput workbookTranslation(std::span<const std::uint8_t> bytes) {
    return checkedTranslation(xlsx::translationOf(xlsx::readWorkbook(bytes)), InputKind::Workbook);
}

}  // namespace vellicord::input
