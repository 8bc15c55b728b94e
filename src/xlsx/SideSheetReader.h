// Reads a team's own sheet of a workbook (a glossary) by the values of its
// cells, at their places, and names what a new workbook cannot keep of it:
// its formulas (their values are kept), its formatting, its charts,
// comments and other objects. Styles and shared strings are indices into
// the old workbook's parts, and a formula may point at sheets the new
// workbook arranges otherwise, so only values travel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vellicord/model/SideTable.h"
#include "vellicord/xlsx/SheetReader.h"

namespace vellicord::xlsx {

// Fills table's cells from the sheet's XML; notKept gains what the values
// leave out, each naming the sheet by its name in the old workbook.
void readSideSheet(const SheetSource& sheet, const SheetShared& shared, model::SideTable& table,
                   std::vector<std::string>& notKept);

}  // namespace vellicord::xlsx
