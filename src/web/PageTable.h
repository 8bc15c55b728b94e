// One file the page has opened, held in memory between the translator's
// clicks: the page shows its entries, then converts it on request, perhaps
// more than once. Bytes come in and go out as they would on disk; every
// conversion goes through the same library routines as the command line, so
// the page's downloads are the command line's files, byte for byte, and its
// failures carry the command line's messages.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "huf/HufFile.h"
#include "tables/InputKind.h"

namespace web {

class PageTable {
public:
    // Tells the file's kind from its bytes and reads its entries. Fails with
    // the message the command line gives for the same file.
    explicit PageTable(std::vector<std::uint8_t>&& bytes);

    tables::InputKind kind() const { return kind_; }
    const huf::LongwordArray& ids() const;
    const huf::WideStringArray& texts() const;

    // The text table file that -txt writes for a HUF file.
    std::vector<std::uint8_t> toTextTable() const;
    // The HUF file that -packtxt writes for a text table.
    std::vector<std::uint8_t> toHuf() const;

private:
    tables::InputKind kind_;
    // A HUF file as opened; a text table's entries live in its ids and
    // texts alone, and are packed into a fresh table on each toHuf, so that
    // the entries shown stay the ones read.
    huf::THufFile table_;
};

}  // namespace web
