// The line rules every reader of text tables shares, and the table kept in
// its lines. Only the line starts are kept, not the line ends: a line's
// break is one of CR LF, CR and LF, and no line holds either byte, so the
// line is what precedes them in the span up to the next start.
//
// A file is read in pieces into one buffer, and a line that runs past the
// end of a piece is moved to the front and read on; a NUL byte, which must
// be reported before any bad line, is looked for in every piece, also past
// a bad id, and when there is one the whole file is read to name its line
// as the whole-file check does. Reused buffers instead of one block of the
// file's size: fresh memory costs more than reading the file.
#include "vellicord/HufCsv/TableLines.h"

#include <algorithm>

#include "vellicord/HufCsv/EntryLine.h"
#include "vellicord/HufCsv/IdField.h"
#include "vellicord/HufCsv/TextEscapes.h"
#include "vellicord/base/AsciiRuns.h"
#include "vellicord/base/Error.h"
#include "vellicord/base/HugePages.h"
#include "vellicord/base/Messages.h"

namespace vellicord::HufCsv {
namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// A line from its start up to the next line's start.
std::string_view withoutBreak(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// Before anything else: a file saved as UTF-16, and an empty one.
void checkEncoding(std::string_view content) {
    if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) {
        throw Error("The text table file is saved as UTF-16; save it as UTF-8");
    }
    if (content.empty()) {
        throw Error(messages::kRangeCheckError);
    }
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
        throw Error("Error in the header line: the file holds a NUL byte; save it as UTF-8");
    }
    throw Error(lineFailure(index - 1, "NUL byte in the line; save the file as UTF-8"));
}

}  // namespace

bool LineReader::next(std::string_view& line) {
    if (next_ >= content_.size()) return false;
    const char* const data = content_.data();
    std::size_t end = next_ + text::findLineBreak(data + next_, content_.size() - next_);
    line = content_.substr(next_, end - next_);
    if (end < content_.size() && data[end] == '\r') ++end;
    if (end < content_.size() && data[end] == '\n') ++end;
    next_ = end;
    return true;
}

void checkTableContent(std::string_view content) {
    checkEncoding(content);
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
        // Every fault the text decoder reports is bytes that are not UTF-8:
        // most often a whole file saved in an 8-bit code page.
        failure = lineFailure(dataLine, std::string(result.error) + " at column " +
                                            std::to_string(semicolon + 2 + result.errorPosition)) +
                  "; the file is not UTF-8 (an editor may have saved it as Latin-1 or Windows ANSI): save it as "
                  "UTF-8";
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
    starts_.push_back(lines.position());
    while (lines.next(line) && take(line, lines.position())) {
    }
}

TableLines::TableLines(const platform::InputFile& file) : file_(&file) {
    const auto size = static_cast<std::size_t>(file.size());
    const std::size_t expectedLines = size / kShortestEntryLine + 1;
    platform::reserveLarge(starts_, expectedLines + 1);
    platform::reserveLarge(ids_, expectedLines);
    std::vector<std::uint8_t> piece(std::min(size, kPieceBytes));
    std::size_t offset = 0;  // of piece[0] in the file
    std::size_t filled = 0;
    std::size_t next = 0;  // where in piece the next line starts
    bool header = true;
    bool reading = true;
    for (;;) {
        std::copy(piece.begin() + static_cast<std::ptrdiff_t>(next),
                  piece.begin() + static_cast<std::ptrdiff_t>(filled), piece.begin());
        offset += next;
        filled -= next;
        next = 0;
        if (filled == piece.size() && filled > 0) piece.resize(2 * filled);
        const std::size_t more = std::min(piece.size() - filled, size - offset - filled);
        file.readAt(offset + filled, {piece.data() + filled, more});
        const std::string_view fresh(reinterpret_cast<const char*>(piece.data()) + filled, more);
        if (offset + filled == 0) checkEncoding(fresh);
        if (fresh.find('\0') != std::string_view::npos) {
            std::vector<std::uint8_t> whole(size);
            file.readAt(0, whole);
            checkTableContent({reinterpret_cast<const char*>(whole.data()), whole.size()});
            throw Error(messages::kStreamReadError);  // changed while it was read
        }
        filled += more;
        const bool atEnd = offset + filled == size;
        const std::string_view bytes(reinterpret_cast<const char*>(piece.data()), filled);
        while (reading && next < filled) {
            const std::size_t lineEnd = next + text::findLineBreak(bytes.data() + next, filled - next);
            std::size_t end = lineEnd + 1;
            if (lineEnd == filled) {
                if (!atEnd) break;
                end = filled;
            } else if (bytes[lineEnd] == '\r') {
                if (lineEnd + 1 == filled && !atEnd) break;
                if (lineEnd + 1 < filled && bytes[lineEnd + 1] == '\n') ++end;
            }
            const std::string_view line = bytes.substr(next, lineEnd - next);
            next = end;
            if (header) {
                header = false;
                starts_.push_back(offset + end);
            } else {
                reading = take(line, offset + end);
            }
        }
        if (!reading) next = filled;
        if (atEnd) break;
    }
}

bool TableLines::take(std::string_view line, std::size_t end) {
    const std::optional<std::uint32_t> id = readLineId(line, ids_.size(), failure_);
    if (!id) {
        idFailure_ = std::move(failure_);
        return false;
    }
    ids_.push_back(*id);
    starts_.push_back(end);
    return true;
}

void LineWindow::read(const TableLines& lines, std::size_t first, std::size_t end) {
    lines_ = &lines;
    first_ = first;
    end_ = end;
    const std::size_t from = lines.starts_[first];
    const std::size_t count = lines.starts_[end] - from;
    if (!lines.file_) {
        bytes_ = lines.content_.substr(from, count);
        return;
    }
    if (buffer_.size() < count) buffer_.resize(count);
    lines.file_->readAt(from, {buffer_.data(), count});
    bytes_ = {reinterpret_cast<const char*>(buffer_.data()), count};
}

bool LineWindow::readText(std::size_t index, huf::CodeUnitBuffer& out, std::string& failure) const {
    const std::vector<std::size_t>& starts = lines_->starts_;
    const std::string_view line = bytes_.substr(starts[index] - starts[first_], starts[index + 1] - starts[index]);
    return readLineText(withoutBreak(line), index, out, failure);
}

}  // namespace vellicord::HufCsv
