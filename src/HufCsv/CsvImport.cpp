// Import: the file is read whole, every line is parsed, and only when all of
// them are good is the table handed over to be packed. The first bad line
// ends the import with its number (data lines counted from 0, after the
// header line), what is wrong with it, and the line's number in the file
// (counted from 1, as editors count), which is the one a translator can go to.
//
// Lines are taken one at a time straight from the file's bytes, and each text
// is decoded straight into the joined block of the texts.
#include <string>
#include <vector>

#include "vellicord/HufCsv/EntryLine.h"
#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/HufCsv/TableLines.h"
#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/HugePages.h"

namespace vellicord::HufCsv {

TextTable parseTextTable(std::string_view content) {
    checkTableContent(content);

    TextTable parsed;
    // No text has more code units than its line has bytes, and no line the
    // export writes is shorter than an empty text's; pages reserved but
    // never written cost nothing, and the arrays never have to grow (and
    // copy) for tables such as the export writes.
    const std::size_t expectedLines = content.size() / kShortestEntryLine + 1;
    platform::reserveLarge(parsed.ids, expectedLines);
    parsed.texts.reserve(expectedLines, content.size());
    LineReader lines(content);
    std::string_view line;
    lines.next(line);
    std::string failure;
    for (std::size_t i = 0; lines.next(line); ++i) {
        const std::optional<std::uint32_t> id = readLineId(line, i, failure);
        if (!id || !readLineText(line, i, parsed.texts.appendable(), failure)) throw Error(failure);
        parsed.ids.push_back(*id);
        parsed.texts.closeText();
    }
    return parsed;
}

void CsvToHuf(huf::THufFile& table, const std::string& fileName) {
    std::vector<std::uint8_t> bytes = platform::readWholeFile(fileName);
    TextTable parsed = parseTextTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Once parsed, the file's bytes are done with; their buffer, which the
    // packed form of the table seldom outgrows, takes the packed stream
    // instead of fresh memory.
    table.packedData.assign(std::move(bytes));
    table.setStringTable(std::move(parsed.ids), std::move(parsed.texts));
}

}  // namespace vellicord::HufCsv
