// Text exchange: a HUF table as an editable UTF-8 text table and back.
#pragma once

#include <string>
#include <string_view>

#include "vellicord/huf/HufFile.h"

namespace vellicord::HufCsv {

// The entries of a text table, in line order.
struct TextTable {
    huf::LongwordArray ids;
    huf::WideStringArray texts;
};

// The whole text table file: the header line and one "%12u;<escaped text>"
// line per entry.
std::string formatTextTable(const huf::LongwordArray& ids, const huf::WideStringArray& texts);

// Parses the content of a text table file; fails on the first bad line.
TextTable parseTextTable(std::string_view content);

// Writes the table's entries as a text table file.
void HufToCsv(const huf::THufFile& table, const std::string& fileName);

// Reads a text table file and hands its entries to setStringTable.
void CsvToHuf(huf::THufFile& table, const std::string& fileName);

}  // namespace vellicord::HufCsv
