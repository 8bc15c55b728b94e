// Text exchange: a HUF table as an editable UTF-8 text table and back.
#pragma once

#include <string>

#include "huf/HufFile.h"

namespace HufCsv {

// Writes the header line and one "%12u;<escaped text>" line per entry.
void HufToCsv(const huf::THufFile& table, const std::string& fileName);

// Reads a text table file and hands its entries to setStringTable.
void CsvToHuf(huf::THufFile& table, const std::string& fileName);

}  // namespace HufCsv
