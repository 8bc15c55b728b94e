// A PO file's entries as the file holds them, for the page's preview: the
// packed table (input::TableInput) shows a fuzzy or untranslated entry's
// msgid where its msgstr would be, which hides what the translator wrote
// and what is still to do. Here each entry keeps both strings and its
// state, in the order of the packed table's entries.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "vellicord/huf/HufFile.h"
#include "vellicord/po/Catalog.h"

namespace vellicord::web {

struct PoColumns {
    huf::WideStringArray msgids;
    huf::WideStringArray msgstrs;
    std::vector<model::EntryState> states;
};

// The active entries but the header, as table texts ("#0" read as NUL).
// The content must have been read as a table first (input::loadTable),
// which reports a fault in it with the command line's message.
PoColumns readPoColumns(std::span<const std::uint8_t> content);

// A workbook's rows the same way: the source, the translation and the
// state its status stands for ("needs review" is fuzzy), in the order of
// the entries it packs into. Read it as a table first, as above.
PoColumns readWorkbookColumns(std::span<const std::uint8_t> content);

// A JSON file's active entries the same way, in the order they pack in.
PoColumns readJsonColumns(std::span<const std::uint8_t> content);

}  // namespace vellicord::web
