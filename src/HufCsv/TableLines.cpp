// The line rules every reader of text tables shares, and the table kept in
// its lines. Only the line starts are kept, not the line ends: a line's
// break is one of CR LF, CR and LF, and no line holds either byte, so the
// line is what precedes them in the span up to the next start.
#include "HufCsv/TableLines.h"

#include "HufCsv/AsciiRuns.h"
#include "HufCsv/EntryLine.h"
#include "HufCsv/IdField.h"
#include "HufCsv/TextEscapes.h"
#include "huf/HufError.h"
#include "huf/Messages.h"
#include "platform/HugePages.h"

namespace HufCsv {
namespace {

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
    throw huf::HufError(lineFailure(index - 1, "NUL byte in the line; save the file as UTF-8"));
}

}  // namespace

bool LineReader::next(std::string_view& line) {
    if (next_ >= content_.size()) return false;
    const char* const data = content_.data();
    std::size_t end = next_ + findLineBreak(data + next_, content_.size() - next_);
    line = content_.substr(next_, end - next_);
    if (end < content_.size() && data[end] == '\r') ++end;
    if (end < content_.size() && data[end] == '\n') ++end;
    next_ = end;
    return true;
}

void checkTableContent(std::string_view content) {
    if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) {
        throw huf::HufError("The text table file is saved as UTF-16; save it as UTF-8");
    }
    if (content.empty()) {
        throw huf::HufError(huf::messages::kRangeCheckError);
    }
    rejectNulBytes(content);
}

std::string lineFailure(std::size_t dataLine, const std::string& what) {
    return "Error in line " + std::to_string(dataLine) + ": " + what + " (file line " + std::to_string(dataLine + 2) +
           ")";
}

std::optional<std::uint32_t> readLineId(std::string_view line, std::size_t dataLine, std::string& failure) {
    const std::size_t semicolon = line.find(';');
    const std::string_view trimmed =
        trimIdField(semicolon == std::string_view::npos ? std::string_view() : line.substr(0, semicolon));
    const std::optional<std::uint32_t> id = parseId(trimmed);
    if (!id) failure = lineFailure(dataLine, "'" + std::string(trimmed) + "' is not a valid integer value");
    return id;
}

bool readLineText(std::string_view line, std::size_t dataLine, huf::CodeUnitBuffer& out, std::string& failure) {
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string_view::npos) return true;
    const TextFieldResult result = decodeTextField(line.substr(semicolon + 1), out);
    if (!result.ok) {
        failure = lineFailure(
            dataLine, std::string(result.error) + " at column " + std::to_string(semicolon + 2 + result.errorPosition));
        return false;
    }
    if (result.holdsUFFFF) {
        failure = lineFailure(dataLine, "the character U+FFFF cannot be packed");
        return false;
    }
    return true;
}

TableLines::TableLines(std::string_view content) : content_(content) {
    // As in parseTextTable: room for the most lines the content can hold,
    // in pages that cost nothing until written.
    const std::size_t expectedLines = content.size() / kShortestEntryLine + 1;
    platform::reserveLarge(starts_, expectedLines + 1);
    platform::reserveLarge(ids_, expectedLines);
    LineReader lines(content);
    std::string_view line;
    lines.next(line);
    std::string failure;
    for (std::size_t i = 0;; ++i) {
        const std::size_t start = lines.position();
        starts_.push_back(start);
        if (!lines.next(line)) break;
        const std::optional<std::uint32_t> id = readLineId(line, i, failure);
        if (!id) {
            idFailure_ = std::move(failure);
            break;
        }
        ids_.push_back(*id);
    }
}

bool TableLines::readText(std::size_t index, huf::CodeUnitBuffer& out, std::string& failure) const {
    std::string_view line = content_.substr(starts_[index], starts_[index + 1] - starts_[index]);
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return readLineText(line, index, out, failure);
}

}  // namespace HufCsv
