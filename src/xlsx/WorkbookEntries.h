// A workbook's rows in the model's terms (model/Entry.h) and back: the
// status column is the entry's state, the note its notes, the team's own
// columns its extra fields and the team's own sheets the translation's
// side tables, the sheet "removed" its removed entries.
#pragma once

#include "vellicord/model/Entry.h"
#include "vellicord/xlsx/Workbook.h"

namespace vellicord::xlsx {

// The rows of the entries sheets, then those of "removed", as entries;
// each keeps its row number as its line. The rows' texts are moved.
model::Translation translationOf(ReadWorkbook&& book);

// An entry's row; its texts stay where the entry holds them.
RowView rowOf(const model::Entry& entry);

}  // namespace vellicord::xlsx
