// Reading goes through the tables' own readers, so a file that -txt or
// -packtxt refuses is refused here with the same message. The file is read
// once, and its kind told from the bytes read, so that a pipe works too.
#include "check/TableInput.h"

#include <algorithm>
#include <numeric>

#include "HufCsv/HufCsv.h"
#include "huf/HufError.h"
#include "platform/FileSystem.h"

namespace check {
namespace {

// Data line i of a text table is file line i + 2: the header line comes
// first, and each entry is exactly one line.
constexpr std::uint32_t kFirstDataLine = 2;

TableInput readTextTable(const std::vector<std::uint8_t>& bytes) {
    HufCsv::TextTable parsed =
        HufCsv::parseTextTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    TableInput input;
    input.kind = tables::InputKind::TextTable;
    input.ids = std::move(parsed.ids);
    input.texts = std::move(parsed.texts);
    input.lines.resize(input.ids.size());
    std::iota(input.lines.begin(), input.lines.end(), kFirstDataLine);
    return input;
}

TableInput readHufFile(std::vector<std::uint8_t>&& bytes) {
    huf::MemoryStream stream;
    stream.assign(std::move(bytes));
    huf::THufFile table;
    table.Open(stream);
    TableInput input;
    input.kind = tables::InputKind::Huf;
    input.ids = std::move(table.ids);
    input.texts = std::move(table.texts);
    return input;
}

}  // namespace

TableInput readTableInput(const std::string& fileName) {
    std::vector<std::uint8_t> bytes = platform::readWholeFile(fileName);
    switch (tables::detectInputKind({bytes.data(), std::min(bytes.size(), tables::kKindProbeBytes)})) {
        case tables::InputKind::Huf:
            return readHufFile(std::move(bytes));
        case tables::InputKind::Po:
            throw huf::HufError("Reading PO files is not supported yet: \"" + fileName + "\"");
        case tables::InputKind::TextTable:
            break;
    }
    return readTextTable(bytes);
}

}  // namespace check
