#include "vellicord/input/WorkbookTable.h"

#include "vellicord/base/Error.h"

namespace vellicord::input {
namespace {

// "entries row 12 (id 42)": where a row's fault is, for messages.
std::string rowName(const xlsx::ReadWorkbook& book, const xlsx::ReadRow& row) {
    return book.sheetNames[row.sheet] + " row " + std::to_string(row.rowNumber) + " (id " + std::to_string(row.row.id) +
           ")";
}

// LF alone as every line break: what a spreadsheet program leaves of CR LF.
bool breaksWithLfAlone(std::u16string_view text) {
    return text.find(u'\n') != std::u16string_view::npos && text.find(u'\r') == std::u16string_view::npos;
}

void appendWithCrLf(std::u16string_view text, huf::CodeUnitBuffer& out) {
    char16_t* const first = out.room(2 * text.size());
    char16_t* o = first;
    for (const char16_t unit : text) {
        if (unit == u'\n') *o++ = u'\r';
        *o++ = unit;
    }
    out.extend(static_cast<std::size_t>(o - first));
}

}  // namespace

model::EntryState rowState(const xlsx::RowView& row) {
    return model::stateOf(!row.translation.empty(), row.status == xlsx::RowStatus::NeedsReview);
}

WorkbookTable packTableOfWorkbook(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    xlsx::ReadWorkbook book = xlsx::readWorkbook(bytes, fileName);
    WorkbookTable packed;
    TableInput& table = packed.table;
    table.kind = InputKind::Workbook;
    table.lines.reserve(book.entries.size());
    for (const xlsx::ReadRow& read : book.entries) {
        const xlsx::Row& row = read.row;
        const model::EntryState state = rowState(row);
        packed.counts.add(state);
        const std::u16string& text = state == model::EntryState::Translated ? row.translation : row.source;
        if (text.find(u'\uFFFF') != std::u16string::npos) {
            throw Error(rowName(book, read) + ": the character U+FFFF cannot be packed");
        }
        table.ids.push_back(row.id);
        huf::CodeUnitBuffer& out = table.texts.appendable();
        if (read.sourceUsesCrLf && breaksWithLfAlone(text)) {
            appendWithCrLf(text, out);
            ++packed.restoredCrLf;
        } else {
            out.append(text);
        }
        table.texts.closeText();
        table.lines.push_back(read.rowNumber);
    }
    packed.counts.removed = book.removed.size();
    packed.warnings = std::move(book.warnings);
    return packed;
}

}  // namespace vellicord::input
