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

#include "HufCsv/AsciiRuns.h"
#include "HufCsv/EntryLine.h"
#include "HufCsv/HufCsv.h"
#include "HufCsv/IdField.h"
#include "HufCsv/TextEscapes.h"
#include "huf/HufError.h"
#include "huf/Messages.h"
#include "platform/FileSystem.h"
#include "platform/HugePages.h"

namespace HufCsv {
namespace {

// CR LF, a lone CR and a lone LF each end a line; a break at the very end
// does not start a further, empty line.
class LineReader {
public:
    explicit LineReader(std::string_view content) : content_(content) {}
    bool next(std::string_view& line) {
        if (next_ >= content_.size()) return false;
        const char* const data = content_.data();
        std::size_t end = next_ + findLineBreak(data + next_, content_.size() - next_);
        line = content_.substr(next_, end - next_);
        if (end < content_.size() && data[end] == '\r') ++end;
        if (end < content_.size() && data[end] == '\n') ++end;
        next_ = end;
        return true;
    }
    // Where the next line begins.
    std::size_t position() const { return next_; }

private:
    std::string_view content_;
    std::size_t next_ = 0;
};

[[noreturn]] void failLine(std::size_t dataLine, const std::string& what) {
    throw huf::HufError("Error in line " + std::to_string(dataLine) + ": " + what + " (file line " +
                        std::to_string(dataLine + 2) + ")");
}

// A NUL byte means the file is not the UTF-8 text it should be (often a file
// saved as UTF-16); packing what precedes it would silently lose the rest.
void rejectNulBytes(std::string_view content) {
    const std::size_t nul = content.find('\0');
    if (nul == std::string_view::npos) return;
    // The lines that end before the NUL byte; a line is always there to
    // take, as the NUL lies within the content.
    LineReader lines(content);
    std::string_view line;
    std::size_t index = 0;
    for (lines.next(line); lines.position() <= nul; lines.next(line)) ++index;
    if (index == 0) {
        throw huf::HufError("Error in the header line: the file holds a NUL byte; save it as UTF-8");
    }
    failLine(index - 1, "NUL byte in the line; save the file as UTF-8");
}

}  // namespace

TextTable parseTextTable(std::string_view content) {
    if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) {
        throw huf::HufError("The text table file is saved as UTF-16; save it as UTF-8");
    }
    if (content.empty()) {
        throw huf::HufError(huf::messages::kRangeCheckError);
    }
    rejectNulBytes(content);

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
    for (std::size_t i = 0; lines.next(line); ++i) {
        const std::size_t semicolon = line.find(';');
        const std::string_view idField =
            semicolon == std::string_view::npos ? std::string_view() : line.substr(0, semicolon);
        const std::string_view trimmed = trimIdField(idField);
        const auto id = parseId(trimmed);
        if (!id) {
            failLine(i, "'" + std::string(trimmed) + "' is not a valid integer value");
        }
        parsed.ids.push_back(*id);
        if (semicolon != std::string_view::npos) {
            const TextFieldResult result = decodeTextField(line.substr(semicolon + 1), parsed.texts.appendable());
            if (!result.ok) {
                failLine(i, std::string(result.error) + " at column " +
                                std::to_string(semicolon + 2 + result.errorPosition));
            }
            if (result.holdsUFFFF) {
                failLine(i, "the character U+FFFF cannot be packed");
            }
        }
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

}  // namespace HufCsv
