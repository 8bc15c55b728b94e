// Each conversion is the command line's, with memory streams for files.
#include "web/PageTable.h"

#include <string_view>

#include "HufCsv/HufCsv.h"
#include "huf/HufError.h"

namespace web {
namespace {

std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

PageTable::PageTable(std::vector<std::uint8_t>&& bytes) : kind_(tables::detectInputKind(bytes)) {
    switch (kind_) {
        case tables::InputKind::Huf: {
            huf::MemoryStream stream;
            stream.assign(std::move(bytes));
            table_.Open(stream);
            break;
        }
        case tables::InputKind::TextTable: {
            HufCsv::TextTable parsed = HufCsv::parseTextTable(asText(bytes));
            table_.ids = std::move(parsed.ids);
            table_.texts = std::move(parsed.texts);
            break;
        }
        case tables::InputKind::Po:
            throw huf::HufError("PO files cannot be read here yet");
    }
}

const huf::LongwordArray& PageTable::ids() const {
    return table_.ids;
}

const huf::WideStringArray& PageTable::texts() const {
    return table_.texts;
}

std::vector<std::uint8_t> PageTable::toTextTable() const {
    const std::string text = HufCsv::formatTextTable(table_.ids, table_.texts);
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> PageTable::toHuf() const {
    huf::THufFile packed;
    packed.setStringTable(table_.ids, table_.texts);
    huf::MemoryStream stream;
    packed.Save(stream);
    return stream.takeBytes();
}

}  // namespace web
