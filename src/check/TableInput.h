// One input of -check or -chars, whatever its kind (told from its content,
// never its name): the entries' ids and texts, and where each entry stands
// in the file, so that a finding can name the line an editor jumps to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "huf/HufFile.h"
#include "tables/InputKind.h"

namespace check {

struct TableInput {
    tables::InputKind kind = tables::InputKind::TextTable;
    huf::LongwordArray ids;
    huf::WideStringArray texts;
    // The file line (from 1) of each entry; empty for a HUF file, whose
    // entries have no line.
    std::vector<std::uint32_t> lines;
};

// Reads a HUF file or a text table; fails as their readers do.
TableInput readTableInput(const std::string& fileName);

}  // namespace check
