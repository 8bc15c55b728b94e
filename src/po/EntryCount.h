// How many entries and finished translations a PO file holds, counted from
// its lines without reading it as the reader does: for telling a user what
// a file they are about to lose holds, where the file may be damaged or of
// another program's making and a count is all that is wanted.
#pragma once

#include <cstddef>
#include <string_view>

namespace vellicord::po {

struct EntryCount {
    // Active entries but the header.
    std::size_t entries = 0;
    // Of them, those with a msgstr that is not empty and not fuzzy.
    std::size_t translations = 0;
};

EntryCount countEntries(std::string_view content);

}  // namespace vellicord::po
