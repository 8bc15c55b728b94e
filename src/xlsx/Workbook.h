// Translation tables as spreadsheet workbooks (.xlsx, Office Open XML).
//
// A workbook has a sheet "entries" whose first row is the bold, frozen
// header  id | source | translation | status | previous source | note,
// then one row per entry; past 1,048,575 entries (a sheet's 1,048,576 rows
// less the header) they continue on "entries (2)", "entries (3)", ... under
// the same header. A sheet "removed" with the same columns keeps translated
// entries that left the table. A hidden seventh column, "source line
// breaks", holds CRLF on the rows whose source breaks its lines with CR LF,
// which a spreadsheet program may turn into LF when it opens the file.
//
// A team's own columns of the entries sheets follow ours, after the hidden
// one, and a team's own sheets follow "removed", their cells copied by
// value, so that an update keeps them.
//
// Every text goes into the cells exactly: characters XML cannot carry are
// written as Office escapes (_xHHHH_), so the only texts refused are those
// longer than a cell holds.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellicord/model/Entry.h"
#include "vellicord/model/SideTable.h"

namespace vellicord::xlsx {

enum class RowStatus { Translated, NeedsReview, Untranslated };

struct Row {
    std::uint32_t id = 0;
    std::u16string source, translation, previousSource, note;
    RowStatus status = RowStatus::Untranslated;
};

// A row's texts where they already are, so that a table's rows can be
// written as they are made, never all held as Rows.
struct RowView {
    std::uint32_t id = 0;
    std::u16string_view source, translation, previousSource, note;
    RowStatus status = RowStatus::Untranslated;
    // The values of the team's own columns (WorkbookExtras::columns): the
    // non-empty ones, by the column's index, in the columns' order.
    std::span<const model::ExtraValue> extras;
};

inline RowView viewOf(const Row& row) {
    RowView view;
    view.id = row.id;
    view.source = row.source;
    view.translation = row.translation;
    view.previousSource = row.previousSource;
    view.note = row.note;
    view.status = row.status;
    return view;
}

// The entry rows by index, asked for once each, in order; a view may point
// into storage that the next call reuses.
using RowsByIndex = std::function<RowView(std::size_t)>;

// The most UTF-16 code units a cell holds (Excel's limit; LibreOffice cuts
// longer cells when it saves).
inline constexpr std::size_t kCellLimit = 32767;
// A sheet's rows and columns (Excel's limits, which LibreOffice shares).
inline constexpr std::size_t kSheetRows = 1048576;
inline constexpr std::size_t kSheetColumns = 16384;
// Rows of entries per sheet: a sheet's rows less the header.
inline constexpr std::size_t kRowsPerSheet = kSheetRows - 1;
// Our columns, the hidden one included: a team's own come after them.
inline constexpr std::size_t kOwnColumns = 7;

// What a team added to a workbook, which an update carries over: the
// headers of its own columns of the entries sheets, and its own sheets
// (each with a name a sheet may have, unlike any other's and ours).
struct WorkbookExtras {
    std::span<const std::u16string> columns;
    std::span<const model::SideTable> sheets;
};

// The workbook of these rows, as the bytes of the .xlsx file. Throws
// Error naming the id (or the sheet's cell) when a text is longer than
// kCellLimit.
std::vector<std::uint8_t> writeWorkbook(std::span<const Row> entries, std::span<const Row> removed);
std::vector<std::uint8_t> writeWorkbook(std::size_t entryCount, const RowsByIndex& entries,
                                        std::span<const Row> removed);
std::vector<std::uint8_t> writeWorkbook(std::size_t entryCount, const RowsByIndex& entries, std::size_t removedCount,
                                        const RowsByIndex& removed, const WorkbookExtras& extras);

// Whether a source text breaks its lines with CR LF: it has a line break
// and each LF in it follows a CR. What the hidden column records, and how a
// workbook without that column is judged.
bool usesCrLf(std::u16string_view source);

struct ReadRow {
    Row row;
    std::uint32_t sheet = 0;      // index into ReadWorkbook::sheetNames
    std::uint32_t rowNumber = 0;  // the spreadsheet's row number, from 1
    bool sourceUsesCrLf = false;
    // Read with Extras::Keep, where the row has values in the team's own
    // columns: 1 + their index in ReadWorkbook::rowExtras; 0 for none. An
    // index rather than the values keeps a row of a large table as small as
    // it was.
    std::uint32_t extras = 0;
};

struct ReadWorkbook {
    std::vector<std::string> sheetNames;
    std::vector<ReadRow> entries;  // the entries sheets' rows, in order
    std::vector<ReadRow> removed;
    // One warning line for each cell taken with a conversion (a number as
    // its text, a boolean as TRUE or FALSE, a formula as its cached value),
    // naming the cell as german.xlsx: entries!C12.
    std::vector<std::string> warnings;
    // What the rows leave out, which an update to a file of another kind
    // cannot carry over: each column whose header names none of ours ('the
    // column "context" of entries'), with Extras::Keep each column with
    // values but no header, and each sheet but ours ('the sheet
    // "glossary"', 'the chart sheet "Chart1"').
    std::vector<std::string> unread;
    // Read with Extras::Keep: the headers of the columns that name none of
    // ours (a header met on several entries sheets is one column); the
    // worksheets but ours, by the values of their cells, under the names a
    // new workbook gives them; and what even a new workbook loses of them,
    // each named for the console ('the formatting of the sheet "glossary"').
    std::vector<std::u16string> extraColumns;
    std::vector<model::SideTable> extraSheets;
    std::vector<std::string> notKept;
    // The rows' values of extraColumns as RowView::extras holds them; each
    // row names its own (ReadRow::extras).
    std::vector<std::vector<model::ExtraValue>> rowExtras;

    std::span<const model::ExtraValue> extrasOf(const ReadRow& read) const {
        if (read.extras == 0) return {};
        return rowExtras[read.extras - 1];
    }
};

// Whether a reader wants the team's own columns and sheets, as an update
// does, or only the entries.
enum class Extras { Skip, Keep };

// Reads a workbook's rows: the sheets named "entries" and "entries (N)" in
// the order of their numbers (or the first sheet when none is so named),
// and "removed" if there is one. Columns are found by their header text in
// any order; id, source and translation (or "target") are required.
// Throws Error with the reason for a workbook it cannot take: a damaged,
// encrypted or hostile file, a header missing, an id that is not one, an
// error cell, a date or a formula without its result (naming the cell).
// fileName, where known, names the workbook in every message. Nothing in
// a team's own columns and sheets is refused but damage: their cells are
// taken by the values a spreadsheet shows (as texts in a column).
ReadWorkbook readWorkbook(std::span<const std::uint8_t> bytes, std::string_view fileName = {},
                          Extras extras = Extras::Skip);

// A row as the reader hands it on, once, its texts free to be moved from.
using RowSink = std::function<void(ReadRow&)>;

// The same, without the team's own columns and sheets, each row handed on
// as it is read instead of kept: for a reader that keeps only part of each
// row (packing, checking), so that a large workbook's rows are never held
// whole. The book's entries and removed stay empty.
ReadWorkbook readWorkbookRows(std::span<const std::uint8_t> bytes, std::string_view fileName, const RowSink& onEntryRow,
                              const RowSink& onRemovedRow);

}  // namespace vellicord::xlsx
