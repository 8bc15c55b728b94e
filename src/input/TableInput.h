// Any table input, whatever kind of file it is (told from its content,
// never its name): the entries' ids, their texts, and where each entry
// stands in the file, so that a message can name the line an editor jumps
// to. Every mode and the page read their tables here and need not care
// which kind they were given; each kind is read by its own module's
// routine.
//
// A table is read in one of two ways. Whole (loadTable, loadTableFile): the
// texts in UTF-16, for a caller that holds them (the page, -po's update of
// an older PO file, the texts the runs of -po take as code units); a HUF
// file may keep its packed stream in memory instead, each text decoded
// where it is used. Streamed (readSource, readTranslation, readTable), for
// -check and -chars: a large table's texts in UTF-16 take twice the size of
// its text table and three times that of its HUF file, and fresh memory
// costs more than the decoding; both are used once, on several threads. So
// the texts stay in the file's form, lines of a text table or the packed
// stream of a HUF file, and textOf decodes each where it is used. A text
// table on disk is not even held: its lines are read again, a block of
// neighbours at a time (readAhead), by the thread that uses them. Reading a
// text table therefore only finds its lines and ids: a bad text comes to
// light when textOf reaches it (the caller decides which failure is
// raised), while every other failure is raised when the file is read.
//
// A PO file given as the translation brings more: only its finished
// translations (non-empty msgstr, not fuzzy) are checked, while its other
// entries still take their place in the pairing by id, so that an entry
// nobody has translated yet is neither checked nor reported missing; and
// each entry's msgid, the source text the translator saw, which the check
// compares with the source's current text. Its texts are held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellicord/HufCsv/TableLines.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/decode/TextBlock.h"
#include "vellicord/huf/memory/CodeUnitBuffer.h"
#include "vellicord/huf/memory/WideStringArray.h"
#include "vellicord/huf/stream/EntryStream.h"
#include "vellicord/input/InputKind.h"
#include "vellicord/po/PackTable.h"

namespace vellicord::input {

// What a thread keeps to read texts: the lines of a text table or the
// packed bytes of a HUF file's entries it read last, and room for a
// decoded text.
struct TextReader {
    HufCsv::LineWindow window;
    struct PackedWindow {
        huf::EntryWindow entries;
        std::vector<huf::CodeDecoder::BitRange> ranges;
        huf::TextBlock texts;
        std::size_t first = 0;
        std::size_t end = 0;
    } packed;
    std::vector<std::uint8_t> bytes;
    huf::CodeUnitBuffer scratch;
};

class TableInput {
public:
    InputKind kind = InputKind::TextTable;
    huf::LongwordArray ids;

    // The file line (from 1) of entry index: a text table's line, a PO
    // entry's msgstr line; 0 for a HUF file, whose entries have none.
    std::size_t lineOf(std::size_t index) const;
    // Where entry index is, for a finding after the file's name: its line
    // ("12"), for a workbook's row on a sheet other than entries also the
    // sheet ("entries (2):12"); empty where it has no line.
    std::string placeOf(std::size_t index) const;

    // Reads the entries [first, end) of a file on disk at once, for textOf;
    // any other entry is read alone, at some cost.
    void readAhead(TextReader& reader, std::size_t first, std::size_t end) const;
    // Entry index's text: a view of the texts held, or of the text decoded
    // into the reader. Fails (Error) with the message reading the text
    // table whole would raise for the entry's line.
    std::u16string_view textOf(std::size_t index, TextReader& reader) const;

    // A text table's failure on the first line whose id is bad, which
    // comes after every entry in ids; the lines after it are not read.
    const std::optional<std::string>& idFailure() const;
    // Whether textOf can fail at all.
    bool textsCanFail() const { return tableLines.has_value(); }

    // PO file read for its translations only (empty otherwise), per entry:
    // whether it is finished, and its msgid as a table text.
    std::vector<bool> finished;
    huf::WideStringArray msgids;
    // Adds an active entry of a translation read for its translations.
    void addChecked(std::uint32_t id, std::size_t line, model::EntryState state, std::u16string_view translation,
                    std::u16string_view source);
    model::Counts counts;

    // How the texts are held; set by the readers. Texts held whole, and a
    // PO file's msgstr lines.
    huf::WideStringArray texts;
    std::vector<std::size_t> lines;
    // A workbook's sheets, and the sheet of each entry (an index into them).
    std::vector<std::string> sheetNames;
    std::vector<std::uint32_t> sheets;
    // A text table's lines, left in the file or in content.
    std::shared_ptr<const std::uint8_t[]> content;
    std::shared_ptr<const platform::InputFile> file;
    std::optional<HufCsv::TableLines> tableLines;
    // A HUF file's entries, their packed stream left in the file or in
    // memory.
    std::shared_ptr<huf::EntryStream> entries;

private:
    void readPackedAhead(TextReader::PackedWindow& window, std::size_t first, std::size_t end) const;
};

// Reads a table whole from a file's content. A PO file gives the table it
// packs into (po/PackTable.h): each entry's finished translation, or its
// source text where it has none. Fails with the reader's message.
TableInput loadTable(std::span<const std::uint8_t> content);

// The same from a file; a HUF file is read with THufFile::OpenFromFile.
// With decodeOnUse a HUF file on disk keeps its texts packed, in memory,
// each decoded by textOf.
TableInput loadTableFile(const std::string& fileName, bool decodeOnUse = false);

// Reads a HUF file on disk, streamed, its entries opened to decode straight
// into the byte forms given (huf::CodeDecoder::FormFunction).
TableInput readHufEntries(const std::string& fileName, huf::CodeDecoder::FormFunction formOf);

// Reads the source, streamed: a HUF file or a text table; fails as their
// readers do (a bad text as textOf reaches it), and on a PO file, which
// holds translations.
TableInput readSource(const std::string& fileName);

// Reads the translation, streamed: a HUF file, a text table or a PO file.
TableInput readTranslation(const std::string& fileName);

// Reads any table, streamed, a PO file as the table it packs into.
TableInput readTable(const std::string& fileName);

}  // namespace vellicord::input
