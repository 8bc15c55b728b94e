// Each conversion is the command line's, with memory for files.
#include "web/PageTable.h"

#include <optional>
#include <span>
#include <string>

#include "HufCsv/HufCsv.h"
#include "po/MakePo.h"
#include "po/PackPo.h"

namespace web {

PageTable::PageTable(std::vector<std::uint8_t>&& bytes)
    : bytes_(std::move(bytes)), table_(tables::loadTable(bytes_)) {}

std::vector<std::uint8_t> PageTable::toTextTable() const {
    const std::string text = HufCsv::formatTextTable(table_.ids, table_.texts);
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> PageTable::toHuf() const {
    if (table_.kind == tables::InputKind::Po) return po::packPo(bytes_).huf;
    huf::THufFile packed;
    packed.setStringTable(table_.ids, table_.texts);
    huf::MemoryStream stream;
    packed.Save(stream);
    return stream.takeBytes();
}

std::vector<std::uint8_t> PageTable::toPo(const PageTable* translation) const {
    std::optional<std::span<const std::uint8_t>> paired;
    if (translation != nullptr) paired = translation->bytes_;
    const std::string text = po::makePoFile(bytes_, paired).text;
    return {text.begin(), text.end()};
}

}  // namespace web
