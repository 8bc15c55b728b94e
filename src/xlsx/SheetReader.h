// Reads the rows of one sheet of a workbook: its header row names the
// columns, every later row with content is one entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
    const CellStyles& styles;
};

// Appends the sheet's rows and its warnings. An empty sheet has no rows;
// otherwise its first row with content is the header, which must name
// the id and source columns.
// unread gains a name for each column whose header names none of ours.
void readSheet(const SheetSource& sheet, const SheetShared& shared, std::vector<ReadRow>& rows,
               std::vector<std::string>& warnings, std::vector<std::string>& unread);

// A cell's name as spreadsheets show it, column and row from 0 and 1: C12.
std::string cellName(std::uint32_t column, std::uint32_t row);

}  // namespace vellicord::xlsx
