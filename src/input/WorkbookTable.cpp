#include "vellicord/input/WorkbookTable.h"

#include <optional>

#include "vellicord/base/Error.h"

namespace vellicord::input {
namespace {

// Where a row is: its sheet, row number and id.
struct RowPlace {
    std::uint32_t sheet = 0;
    std::uint32_t rowNumber = 0;
    std::uint32_t id = 0;
};

// "entries row 12 (id 42)": where a row's fault is, for messages.
std::string rowName(const xlsx::ReadWorkbook& book, const RowPlace& row) {
    return book.sheetNames[row.sheet] + " row " + std::to_string(row.rowNumber) + " (id " + std::to_string(row.id) +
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
    WorkbookTable packed;
    TableInput& table = packed.table;
    table.kind = InputKind::Workbook;
    // Named once the whole workbook has read well: a damaged part later in
    // the file is the fault to report first.
    std::optional<RowPlace> unpackable;
    const auto onEntryRow = [&](const xlsx::ReadRow& read) {
        const xlsx::Row& row = read.row;
        const model::EntryState state = rowState(row);
        packed.counts.add(state);
        const std::u16string& text = state == model::EntryState::Translated ? row.translation : row.source;
        if (!unpackable && text.find(u'\uFFFF') != std::u16string::npos) {
            unpackable = RowPlace{read.sheet, read.rowNumber, row.id};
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
    };
    const auto onRemovedRow = [&](const xlsx::ReadRow&) { ++packed.counts.removed; };
    xlsx::ReadWorkbook book = xlsx::readWorkbookRows(bytes, fileName, onEntryRow, onRemovedRow);
    if (unpackable) throw Error(rowName(book, *unpackable) + ": the character U+FFFF cannot be packed");
    packed.warnings = std::move(book.warnings);
    return packed;
}

}  // namespace vellicord::input
