// One file the page has opened, held in memory between the translator's
// clicks: the page shows its entries, then converts it on request, perhaps
// more than once. Bytes come in and go out as they would on disk; every
// conversion goes through the same library routines as the command line, so
// the page's downloads are the command line's files, byte for byte, and its
// failures carry the command line's messages.
//
// A HUF file's text table is made by the page's workers side by side
// (HufPart.h); what is kept here is only read when a conversion needs it,
// so that a large file is not decoded once more for nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "vellicord/input/TableInput.h"
#include "vellicord/po/PackTable.h"
#include "vellicord/web/PoColumns.h"

namespace vellicord::web {

// A conversion's file, the lines the command line prints after its "Done,
// ..." line (the counts of a PO file or workbook), where it prints them,
// and the warnings it prints before its summary.
struct Converted {
    // A text file stays the string it was made as, never copied.
    std::variant<std::vector<std::uint8_t>, std::string> bytes;
    std::optional<std::string> countsLines;
    std::vector<std::string> warnings;
};

class PageTable {
public:
    // Keeps the file and tells its kind from its content; reads nothing more.
    explicit PageTable(std::vector<std::uint8_t>&& bytes);

    input::InputKind kind() const { return kind_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    // The entries (a PO file's as they would be packed), read on first use.
    // Fails with the message the command line gives for the same file.
    const input::TableInput& entries();
    // The entries if they have been read, else null.
    const input::TableInput* readEntries() const { return entries_ ? &*entries_ : nullptr; }
    // A PO file's msgids, msgstrs and states, or a workbook's or JSON
    // file's sources, translations and states, read on first use; call entries() first,
    // which reports a fault in the file.
    const PoColumns& poColumns();
    // Where each data line of a text table starts, and where the last one
    // ends, its line break included (one position more than the lines),
    // for the preview, which shows the lines as the file holds them. The
    // lines are those the entries were read from; call entries() first.
    std::vector<std::uint32_t> lineStarts() const;

    // The HUF file that -packtxt writes for a text table, -packpo for a PO
    // file, -packxlsx for a workbook, or -pack for a JSON file. A text
    // table's entries go into it; they are read again when asked for again.
    Converted toHuf();
    // The PO file that -po writes: a template without a translation, else
    // the pairs of this source and the translation.
    Converted toPo(const PageTable* translation) const;
    // The workbook that -xlsx writes: every translation empty, else filled
    // in from the translation.
    Converted toWorkbook(const PageTable* translation) const;
    // The JSON file that -json writes, the same way.
    Converted toJson(const PageTable* translation) const;

private:
    // The PO routines read files' contents themselves.
    std::vector<std::uint8_t> bytes_;
    input::InputKind kind_;
    std::optional<input::TableInput> entries_;
    std::optional<PoColumns> poColumns_;
};

}  // namespace vellicord::web
