// One input of -check, whatever its kind (told from its content, never its
// name): the entries' ids and texts, and where each entry stands in the
// file, so that a finding can name the line an editor jumps to.
//
// A PO file given as the translation brings more: only its finished
// translations (non-empty msgstr, not fuzzy) are checked, while its other
// entries still take their place in the pairing by id, so that an entry
// nobody has translated yet is neither checked nor reported missing; and
// each entry's msgid, the source text the translator saw, which the check
// compares with the source's current text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "huf/HufFile.h"
#include "po/PackTable.h"
#include "tables/InputKind.h"

namespace check {

struct TableInput {
    tables::InputKind kind = tables::InputKind::TextTable;
    huf::LongwordArray ids;
    huf::WideStringArray texts;
    // The file line (from 1) of each entry: a text table's line, a PO
    // entry's msgstr line; 0 for a HUF file, whose entries have none.
    std::vector<std::size_t> lines;

    // PO file only (empty otherwise), per entry: whether it is finished,
    // and its msgid as a table text.
    std::vector<bool> finished;
    huf::WideStringArray msgids;
    po::PoCounts counts;
};

// Reads the source: a HUF file or a text table; fails as their readers do,
// and on a PO file, which holds translations.
TableInput readSource(const std::string& fileName);

// Reads the translation: a HUF file, a text table or a PO file.
TableInput readTranslation(const std::string& fileName);

struct CheckInputs {
    TableInput source;
    TableInput translation;
};

// Reads both at once, on two threads. A failure to read the source is
// raised first; once the source is read, sourceRead is called (for the
// progress line that names the translation), and then a failure to read
// the translation is raised. So the console tells which file failed just
// as if they had been read one after the other.
CheckInputs readInputs(const std::string& sourceName, const std::string& translationName,
                       const std::function<void()>& sourceRead);

}  // namespace check
