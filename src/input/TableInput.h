// One input of -check or -chars, whatever its kind (told from its content,
// never its name): the entries' ids, their texts, and where each entry
// stands in the file, so that a finding can name the line an editor jumps
// to.
//
// A large table's texts in UTF-16 take twice the size of its text table and
// three times that of its HUF file, and fresh memory costs more than the
// decoding; both are used once, on several threads. So the texts stay in
// the file's form, lines of a text table or the packed stream of a HUF
// file, and textOf decodes each where it is used. A text table on disk is
// not even held: its lines are read again, a block of neighbours at a time
// (readAhead), by the thread that uses them. Reading a text table therefore
// only finds its lines and ids: a bad text comes to light when textOf
// reaches it (the caller decides which failure is raised), while every
// other failure is raised when the file is read.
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

#include "HufCsv/TableLines.h"
#include "base/FileSystem.h"
#include "huf/HufFile.h"
#include "huf/decode/TextBlock.h"
#include "huf/stream/EntryStream.h"
#include "input/InputKind.h"
#include "input/LoadedTable.h"
#include "po/PackTable.h"

namespace vellicord::check {

// What a thread keeps to read texts: the lines of a text table or the
// packed bytes of a HUF file's entries it read last, and room for a
// decoded text.
struct TextReader {
    HufCsv::LineWindow window;
    struct PackedWindow {
        huf::EntryWindow entries;
        huf::TextBlock texts;
        std::size_t first = 0;
        std::size_t end = 0;
    } packed;
    huf::CodeUnitBuffer scratch;
};

class TableInput {
public:
    input::InputKind kind = input::InputKind::TextTable;
    huf::LongwordArray ids;

    // The file line (from 1) of entry index: a text table's line, a PO
    // entry's msgstr line; 0 for a HUF file, whose entries have none.
    std::size_t lineOf(std::size_t index) const;

    // Reads the entries [first, end) of a file on disk at once, for textOf;
    // any other entry is read alone, at some cost.
    void readAhead(TextReader& reader, std::size_t first, std::size_t end) const;
    // Entry index's text: a view of the texts held, or of the text decoded
    // into the reader's scratch. Fails (Error) with the message
    // reading the text table whole would raise for the entry's line.
    std::u16string_view textOf(std::size_t index, TextReader& reader) const;

    // A text table's failure on the first line whose id is bad, which
    // comes after every entry in ids; the lines after it are not read.
    const std::optional<std::string>& idFailure() const;
    // Whether textOf can fail at all.
    bool textsCanFail() const { return lines.has_value(); }

    // PO file only (empty otherwise), per entry: whether it is finished,
    // and its msgid as a table text.
    std::vector<bool> finished;
    huf::WideStringArray msgids;
    po::PoCounts counts;

    // How the texts are held; set by the readers.
    input::LoadedTable held;
    std::shared_ptr<const std::uint8_t[]> content;
    std::shared_ptr<const platform::InputFile> file;
    std::optional<HufCsv::TableLines> lines;
    // A HUF file on disk, its packed stream left in the file.
    std::shared_ptr<const huf::EntryStream> entries;

private:
    void readPackedAhead(TextReader::PackedWindow& window, std::size_t first, std::size_t end) const;
};

// Reads the source: a HUF file or a text table; fails as their readers do
// (a bad text as textOf reaches it), and on a PO file, which holds
// translations.
TableInput readSource(const std::string& fileName);

// Reads the translation: a HUF file, a text table or a PO file.
TableInput readTranslation(const std::string& fileName);

// Reads any table, a PO file as the table it packs into (po/PackTable.h).
TableInput readTable(const std::string& fileName);

}  // namespace vellicord::check
