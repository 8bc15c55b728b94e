// The line that tells how far a PO file's translation has come, as the
// command line prints it after a PO file is written or read and as the page
// shows it: both take it from here, so that they always say the same.
#pragma once

#include <string>

#include "vellicord/po/PackTable.h"

namespace vellicord::input {

// "1200 translated, 14 fuzzy, 30 untranslated", and ", 2 obsolete" when
// there are any.
std::string countsLine(const model::Counts& counts);

// The same for a workbook, in the words of its status column and sheets:
// "1200 translated, 14 needs review, 30 untranslated", and ", 2 removed".
std::string workbookCountsLine(const model::Counts& counts);

}  // namespace vellicord::input
