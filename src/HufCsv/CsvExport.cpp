// Export: the whole text table is built in memory and written in one piece,
// so a failure while building it leaves any existing file untouched.
#include <cstdio>

#include "HufCsv/HufCsv.h"
#include "HufCsv/TextEscapes.h"
#include "huf/FileSystem.h"

namespace HufCsv {

std::string formatTextTable(const huf::LongwordArray& ids, const huf::WideStringArray& texts) {
    static constexpr std::string_view kHeaderLine = "Do not remove first line\r\n";
    std::size_t estimate = kHeaderLine.size();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        estimate += 15 + 3 * texts[i].size();
    }
    std::string out;
    out.reserve(estimate);
    out += kHeaderLine;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        char idField[16];
        const int length = std::snprintf(idField, sizeof idField, "%12u;", static_cast<unsigned>(ids[i]));
        out.append(idField, static_cast<std::size_t>(length));
        appendEscapedText(out, texts[i]);
        out += "\r\n";
    }
    return out;
}

void HufToCsv(const huf::THufFile& table, const std::string& fileName) {
    const std::string out = formatTextTable(table.ids, table.texts);
    huf::platform::replaceFileContents(
        fileName, std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
}

}  // namespace HufCsv
