// The workbook of a table (xlsx/Workbook.h): every translation empty, or
// filled in from a translation by id. The translation, whatever its kind,
// goes through the PO rules (modes/po/MakePo.h): the PO file is made in
// memory and its entries become the rows, fuzzy ones "needs review" with
// their previous msgid as the previous source, translator comments the
// note, obsolete entries with a translation the sheet "removed". So the
// pairing and update rules are those of -po, written once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "po/PackTable.h"

namespace vellicord::xlsx {

struct WorkbookReport {
    std::size_t entries = 0;
    // fuzzy: rows needing review; obsolete: rows on the sheet "removed".
    model::Counts counts;
    // Translation entries without a source entry whose text is empty.
    std::size_t emptyUnpaired = 0;
};

struct MadeWorkbook {
    std::vector<std::uint8_t> bytes;
    WorkbookReport report;
};

// From the contents of the inputs (no file system): source a HUF file or
// a text table; translation none, a HUF file, a text table, a PO file or a
// workbook. Fails with the user's message.
MadeWorkbook makeWorkbook(std::span<const std::uint8_t> source,
                          std::optional<std::span<const std::uint8_t>> translation);

// The lines after "Done, ..." for a workbook made with a translation: the
// counts, and the empty translations left out; for the console and the page.
std::string workbookSummary(const WorkbookReport& report);

// The same from files, the workbook replaced atomically.
WorkbookReport makeWorkbookFile(const std::string& sourceFile, const std::optional<std::string>& translationFile,
                                const std::string& outputFile);

}  // namespace vellicord::xlsx
