// Proves that reading any bytes as a workbook either fails with the user's
// message or gives rows that the writer writes (or refuses with its
// message) so that they read back the same, and write again to the same
// bytes. The fuzz build skips the entries' checksums (see ZipReader.cpp), so
// that mutations of stored entries reach the XML.
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "vellicord/base/Error.h"
#include "vellicord/xlsx/Workbook.h"

namespace {

using vellicord::xlsx::ReadRow;
using vellicord::xlsx::Row;

std::vector<Row> rowsOf(const std::vector<ReadRow>& read) {
    std::vector<Row> rows;
    for (const ReadRow& row : read) rows.push_back(row.row);
    return rows;
}

bool sameRows(const std::vector<Row>& rows, const std::vector<ReadRow>& read) {
    if (rows.size() != read.size()) return false;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const Row& a = rows[k];
        const Row& b = read[k].row;
        if (a.id != b.id || a.source != b.source || a.translation != b.translation ||
            a.previousSource != b.previousSource || a.note != b.note || a.status != b.status) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<Row> entries, removed;
    try {
        const auto book = vellicord::xlsx::readWorkbook(std::span(data, size));
        entries = rowsOf(book.entries);
        removed = rowsOf(book.removed);
    } catch (const vellicord::Error&) {
        return 0;
    }
    std::vector<std::uint8_t> written;
    try {
        written = vellicord::xlsx::writeWorkbook(entries, removed);
    } catch (const vellicord::Error&) {
        return 0;  // a text beyond the cell limit
    }
    const auto again = vellicord::xlsx::readWorkbook(written);
    FUZZ_CHECK(again.warnings.empty());
    FUZZ_CHECK(sameRows(entries, again.entries));
    FUZZ_CHECK(sameRows(removed, again.removed));
    FUZZ_CHECK(vellicord::xlsx::writeWorkbook(entries, removed) == written);
    return 0;
}
