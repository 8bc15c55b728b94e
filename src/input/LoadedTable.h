// Any table input read into its entries, whatever kind of file it is: the
// modes that take a HUF file, a text table or a PO file alike read it here
// and need not care which it was. Each kind is read by its own module's
// routine; this only chooses the routine (by content, see InputKind.h) and
// gives every entry the line of the file it came from, for messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "huf/HufFile.h"
#include "huf/stream/EntryStream.h"
#include "input/InputKind.h"

namespace vellicord::input {

struct LoadedTable {
    InputKind kind = InputKind::TextTable;
    huf::LongwordArray ids;
    huf::WideStringArray texts;
    // For each entry its line in the file, counting from 1: data line i of a
    // text table is file line i + 2; a PO entry's is the line its msgstr
    // begins in; a HUF file has no lines (0).
    std::vector<std::size_t> lines;
    // A HUF file read without decoding its texts (texts stays empty), its
    // packed stream in memory: each text is decoded where it is used, by
    // textOf.
    std::shared_ptr<const huf::EntryStream> undecoded;

    // Entry index's text: a view into texts, or of it decoded into scratch.
    std::u16string_view textOf(std::size_t index, huf::CodeUnitBuffer& scratch) const {
        if (!undecoded) return texts[index];
        std::vector<std::uint8_t> inMemory;
        return undecoded->textOf(index, inMemory, scratch);
    }
};

// Reads a table from a file's content. A PO file gives the table it packs
// into (po/PackTable.h): each entry's finished translation, or its source
// text where it has none. Fails with the reader's message.
LoadedTable loadTable(std::span<const std::uint8_t> content);

// The same from a file; a HUF file is read with THufFile::OpenFromFile.
// With decodeOnUse a HUF file on disk keeps its texts packed (undecoded,
// for textOf).
LoadedTable loadTableFile(const std::string& fileName, bool decodeOnUse = false);

}  // namespace vellicord::input
