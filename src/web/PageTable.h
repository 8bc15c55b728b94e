// One file the page has opened, held in memory between the translator's
// clicks: the page shows its entries, then converts it on request, perhaps
// more than once. Bytes come in and go out as they would on disk; every
// conversion goes through the same library routines as the command line, so
// the page's downloads are the command line's files, byte for byte, and its
// failures carry the command line's messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/LoadedTable.h"

namespace web {

class PageTable {
public:
    // Tells the file's kind from its bytes and reads its entries (a PO file's
    // as they would be packed). Fails with the message the command line
    // gives for the same file.
    explicit PageTable(std::vector<std::uint8_t>&& bytes);

    tables::InputKind kind() const { return table_.kind; }
    const huf::LongwordArray& ids() const { return table_.ids; }
    const huf::WideStringArray& texts() const { return table_.texts; }

    // The text table file that -txt writes for a HUF file.
    std::string toTextTable() const;
    // The HUF file that -packtxt writes for a text table, or -packpo for a
    // PO file.
    std::vector<std::uint8_t> toHuf() const;
    // The PO file that -po writes: a template without a translation, else
    // the pairs of this source and the translation.
    std::string toPo(const PageTable* translation) const;

private:
    // The PO routines read files' contents themselves.
    std::vector<std::uint8_t> bytes_;
    tables::LoadedTable table_;
};

}  // namespace web
