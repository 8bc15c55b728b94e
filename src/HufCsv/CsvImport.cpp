// Import: the file is read whole, every line is parsed, and only when all of
// them are good is the table handed over to be packed. The first bad line
// ends the import with its number (data lines counted from 0, after the
// header line) and what is wrong with it.
#include <cstring>
#include <string>
#include <vector>

#include "HufCsv/HufCsv.h"
#include "HufCsv/IdField.h"
#include "HufCsv/TextEscapes.h"
#include "huf/FileSystem.h"
#include "huf/HufError.h"

namespace HufCsv {
namespace {

// CR LF, a lone CR and a lone LF each end a line; a break at the very end
// does not start a further, empty line.
std::vector<std::string_view> splitLines(std::string_view content) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = start;
        while (end < content.size() && content[end] != '\r' && content[end] != '\n') ++end;
        lines.push_back(content.substr(start, end - start));
        if (end < content.size() && content[end] == '\r') ++end;
        if (end < content.size() && content[end] == '\n') ++end;
        start = end;
    }
    return lines;
}

[[noreturn]] void failLine(std::size_t dataLine, const std::string& what) {
    throw huf::HufError("Error in line " + std::to_string(dataLine) + ": " + what);
}

// A NUL byte means the file is not the UTF-8 text it should be (often a file
// saved as UTF-16); packing what precedes it would silently lose the rest.
void rejectNulBytes(const std::vector<std::string_view>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find('\0') == std::string_view::npos) continue;
        if (i == 0) {
            throw huf::HufError("Error in the header line: the file holds a NUL byte; save it as UTF-8");
        }
        failLine(i - 1, "NUL byte in the line; save the file as UTF-8");
    }
}

}  // namespace

TextTable parseTextTable(std::string_view content) {
    if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) {
        throw huf::HufError("The text table file is saved as UTF-16; save it as UTF-8");
    }
    const std::vector<std::string_view> lines = splitLines(content);
    if (lines.empty()) {
        throw huf::HufError("Range check error");
    }
    rejectNulBytes(lines);

    const std::size_t entries = lines.size() - 1;
    TextTable table{huf::LongwordArray(entries), huf::WideStringArray(entries)};
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string_view line = lines[i + 1];
        const std::size_t semicolon = line.find(';');
        const std::string_view idField = semicolon == std::string_view::npos ? std::string_view() : line.substr(0, semicolon);
        const std::string_view trimmed = trimIdField(idField);
        const auto id = parseId(trimmed);
        if (!id) {
            failLine(i, "'" + std::string(trimmed) + "' is not a valid integer value");
        }
        table.ids[i] = *id;
        if (semicolon == std::string_view::npos) continue;
        const TextFieldResult result = decodeTextField(line.substr(semicolon + 1), table.texts[i]);
        if (!result.ok) {
            failLine(i, std::string(result.error) + " at column " + std::to_string(semicolon + 2 + result.errorPosition));
        }
        if (table.texts[i].find(u'\uFFFF') != std::u16string::npos) {
            failLine(i, "the character U+FFFF cannot be packed");
        }
    }
    return table;
}

void CsvToHuf(huf::THufFile& table, const std::string& fileName) {
    const std::vector<std::uint8_t> bytes = huf::platform::readWholeFile(fileName);
    TextTable parsed = parseTextTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    table.setStringTable(std::move(parsed.ids), std::move(parsed.texts));
}

}  // namespace HufCsv
