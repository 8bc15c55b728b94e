// Proves that reading any bytes as a workbook, as an update reads it (with
// the team's own columns and sheets), either fails with the user's message
// or gives rows, columns and sheets that the writer writes (or refuses with
// its message) so that they read back the same, losing nothing more, and
// write again to the same bytes. The fuzz build skips the entries'
// checksums (see ZipReader.cpp), so that mutations of stored entries reach
// the XML.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "vellicord/base/Error.h"
#include "vellicord/xlsx/Workbook.h"

namespace {

using vellicord::model::SideTable;
using vellicord::xlsx::ReadRow;
using vellicord::xlsx::ReadWorkbook;
using vellicord::xlsx::RowView;

bool sameRows(const ReadWorkbook& book, const std::vector<ReadRow>& rows, const ReadWorkbook& again,
              const std::vector<ReadRow>& read) {
    if (rows.size() != read.size()) return false;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto& a = rows[k].row;
        const auto& b = read[k].row;
        const auto extras = book.extrasOf(rows[k]);
        const auto extrasAgain = again.extrasOf(read[k]);
        if (a.id != b.id || a.source != b.source || a.translation != b.translation ||
            a.previousSource != b.previousSource || a.note != b.note || a.status != b.status ||
            !std::equal(extras.begin(), extras.end(), extrasAgain.begin(), extrasAgain.end())) {
            return false;
        }
    }
    return true;
}

bool sameSheets(const std::vector<SideTable>& sheets, const std::vector<SideTable>& read) {
    if (sheets.size() != read.size()) return false;
    for (std::size_t k = 0; k < sheets.size(); ++k) {
        const SideTable& a = sheets[k];
        const SideTable& b = read[k];
        if (a.name != b.name || a.values != b.values || a.cells.size() != b.cells.size()) return false;
        for (std::size_t c = 0; c < a.cells.size(); ++c) {
            if (a.cells[c].row != b.cells[c].row || a.cells[c].column != b.cells[c].column ||
                a.cells[c].kind != b.cells[c].kind || a.valueOf(a.cells[c]) != b.valueOf(b.cells[c])) {
                return false;
            }
        }
    }
    return true;
}

RowView viewOf(const ReadWorkbook& book, const ReadRow& read) {
    RowView view = vellicord::xlsx::viewOf(read.row);
    view.extras = book.extrasOf(read);
    return view;
}

std::vector<std::uint8_t> write(const ReadWorkbook& book) {
    return vellicord::xlsx::writeWorkbook(
        book.entries.size(), [&](std::size_t k) { return viewOf(book, book.entries[k]); }, book.removed.size(),
        [&](std::size_t k) { return viewOf(book, book.removed[k]); }, {book.extraColumns, book.extraSheets});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vellicord::xlsx::Extras;
    ReadWorkbook book;
    try {
        book = vellicord::xlsx::readWorkbook(std::span(data, size), {}, Extras::Keep);
    } catch (const vellicord::Error&) {
        return 0;
    }
    std::vector<std::uint8_t> written;
    try {
        written = write(book);
    } catch (const vellicord::Error&) {
        return 0;  // a text beyond the cell limit
    }
    const auto again = vellicord::xlsx::readWorkbook(written, {}, Extras::Keep);
    FUZZ_CHECK(again.warnings.empty());
    FUZZ_CHECK(again.notKept.empty());
    FUZZ_CHECK(sameRows(book, book.entries, again, again.entries));
    FUZZ_CHECK(sameRows(book, book.removed, again, again.removed));
    FUZZ_CHECK(again.extraColumns == book.extraColumns);
    FUZZ_CHECK(sameSheets(book.extraSheets, again.extraSheets));
    FUZZ_CHECK(write(again) == written);
    return 0;
}
