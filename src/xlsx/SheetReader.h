// Reads the rows of one sheet of entries of a workbook: its header row
// names the columns, every later row with content is one entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vellicord/xlsx/CellStyles.h"
#include "vellicord/xlsx/Workbook.h"

namespace vellicord::xlsx {

struct SheetSource {
    std::string_view xml;
    std::string part;       // the zip entry, for the tokenizer's messages
    std::string_view name;  // the sheet's name, for cells in messages
    std::uint32_t index = 0;
    std::string_view fileName;  // the workbook's, before cells in messages; may be empty
    std::string_view workbook;  // "workbook german.xlsx", for messages about the sheet
};

struct SheetShared {
    const std::vector<std::u16string>& strings;
    // By shared string: whether it is rich text, runs formatted each.
    const std::vector<bool>& richStrings;
    const CellStyles& styles;
};

// What the sheets of entries read one after another share: the workbook
// they go into, and, where the team's own columns are kept, which of
// book.extraColumns each header already stands for, so that a header met
// on a later sheet is the same column (its second use on a sheet the
// second column so headed).
struct EntrySheets {
    ReadWorkbook& book;
    Extras extras = Extras::Skip;
    std::unordered_map<std::u16string, std::vector<std::uint32_t>> extraColumnsByHeader;
};

// Hands the sheet's rows to onRow as they are read, and adds its warnings
// and what it leaves out to the book. An empty sheet has no rows; otherwise its first row with
// content is the header, which must name the id, source and translation
// columns.
void readSheet(const SheetSource& sheet, const SheetShared& shared, const RowSink& onRow, EntrySheets& sheets);

}  // namespace vellicord::xlsx
