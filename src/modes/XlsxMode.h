// The workbook of a table (xlsx/Workbook.h): every translation empty, or
// filled in from a translation by id. The translation, whatever its kind,
// is read as entries and merged with the source by the model's one merge
// (model/Merge.h), whose rules -po follows too; each merged entry becomes
// a row as the workbook's writer asks for it, and removed entries with a
// translation go to the sheet "removed". A workbook's own columns follow
// their entries and its own sheets are copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vellicord/model/EntryState.h"

namespace vellicord::xlsx {

struct WorkbookReport {
    std::size_t entries = 0;
    // removed: rows on the sheet "removed".
    model::Counts counts;
    // Translation entries without a source entry whose text is empty.
    std::size_t emptyUnpaired = 0;
    // What the translation holds that the new file cannot carry over: for
    // a workbook only what even a workbook loses (model::Translation's
    // notKept), for a JSON file a workbook's own columns and sheets too.
    std::vector<std::string> unread;
};

struct MadeWorkbook {
    std::vector<std::uint8_t> bytes;
    WorkbookReport report;
};

// From the contents of the inputs (no file system): source a HUF file or
// a text table; translation none, a HUF file, a text table, a PO file or a
// workbook. Fails with the user's message.
// translationName, where known, names the translation in messages.
MadeWorkbook makeWorkbook(std::span<const std::uint8_t> source,
                          std::optional<std::span<const std::uint8_t>> translation,
                          std::string_view translationName = {});

// The lines after "Done, ..." for a workbook made with a translation: the
// counts, and the empty translations left out; for the console and the page.
std::vector<std::string> workbookSummary(const WorkbookReport& report);

// The same from files, the workbook replaced atomically.
WorkbookReport makeWorkbookFile(const std::string& sourceFile, const std::optional<std::string>& translationFile,
                                const std::string& outputFile);

}  // namespace vellicord::xlsx
