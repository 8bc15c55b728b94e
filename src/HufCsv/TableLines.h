// The lines of a text table, and a table whose texts stay in their lines
// until used. A caller that takes each text once (a check of the table)
// needs only where each line starts and its id up front; the texts, whose
// UTF-16 form is twice the file's size, are decoded line by line where they
// are used, on any thread. Reading a line here fails exactly as
// parseTextTable fails on it, with the same message, so that a table
// refused by one is refused by the other alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellicord/base/FileSystem.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/memory/CodeUnitBuffer.h"

namespace vellicord::HufCsv {

// CR LF, a lone CR and a lone LF each end a line; a break at the very end
// does not start a further, empty line.
class LineReader {
public:
    explicit LineReader(std::string_view content) : content_(content) {}
    bool next(std::string_view& line);
    // Where the next line begins.
    std::size_t position() const { return next_; }

private:
    std::string_view content_;
    std::size_t next_ = 0;
};

// What every reading of a text table refuses before its lines: a file
// saved as UTF-16, an empty one and one holding a NUL byte.
void checkTableContent(std::string_view content);

// "Error in line 7: <what> (file line 9)": dataLine counts the lines after
// the header from 0, the file line is the one an editor shows.
std::string lineFailure(std::size_t dataLine, const std::string& what);

// The id of data line dataLine, or nothing with its failure message.
std::optional<std::uint32_t> readLineId(std::string_view line, std::size_t dataLine, std::string& failure);

// Appends the text of data line dataLine to out; false with its failure
// message (what was appended is then unspecified).
bool readLineText(std::string_view line, std::size_t dataLine, huf::CodeUnitBuffer& out, std::string& failure);

class TableLines {
public:
    // Finds the data lines of content (checked by checkTableContent) and
    // reads their ids, up to the first line whose id is bad: the failure
    // that line would raise is kept (idFailure), as a text before it may
    // be bad too, and that one would come first. content must stay as it
    // is while the lines are in use.
    explicit TableLines(std::string_view content);
    // The same for a file on disk, read piece by piece into one small
    // buffer: its texts are read again where they are used (LineWindow),
    // and never held whole. Fails as checkTableContent fails on the whole
    // content. file must stay open while the lines are in use.
    explicit TableLines(const platform::InputFile& file);

    // The ids of the lines read, which are the lines up to idFailure.
    const huf::LongwordArray& ids() const { return ids_; }
    const std::optional<std::string>& idFailure() const { return idFailure_; }

private:
    friend class LineWindow;
    // Takes the line at the end of what has been read: its id, or the
    // failure that ends the reading. False once reading is over.
    bool take(std::string_view line, std::size_t end);

    std::string_view content_;
    const platform::InputFile* file_ = nullptr;
    // Where each line read starts, and where the one after the last ends
    // (its line break included).
    std::vector<std::size_t> starts_;
    huf::LongwordArray ids_;
    std::optional<std::string> idFailure_;
    std::string failure_;
};

// The bytes of a few neighbouring lines, for a thread that takes their
// texts: read from the file into a buffer reused from one call to the
// next, or seen where they lie in memory.
class LineWindow {
public:
    // Reads the lines [first, end) of lines.
    void read(const TableLines& lines, std::size_t first, std::size_t end);
    // How many bytes the lines [first, end) take.
    static std::size_t bytesOf(const TableLines& lines, std::size_t first, std::size_t end) {
        return lines.starts_[end] - lines.starts_[first];
    }
    bool holds(std::size_t index) const { return index >= first_ && index < end_; }
    // Appends the text of data line index, which the window holds, to out;
    // false with the failure message.
    bool readText(std::size_t index, huf::CodeUnitBuffer& out, std::string& failure) const;

private:
    const TableLines* lines_ = nullptr;
    std::vector<std::uint8_t> buffer_;
    std::string_view bytes_;
    std::size_t first_ = 0;
    std::size_t end_ = 0;
};

}  // namespace vellicord::HufCsv
