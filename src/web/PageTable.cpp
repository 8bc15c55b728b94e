// Each conversion is the command line's, with memory for files.
#include "web/PageTable.h"

#include <optional>
#include <span>

#include "HufCsv/HufCsv.h"
#include "po/MakePo.h"
#include "po/PackPo.h"

namespace web {

PageTable::PageTable(std::vector<std::uint8_t>&& bytes) : bytes_(std::move(bytes)), table_(tables::loadTable(bytes_)) {}

std::string PageTable::toTextTable() const {
    return HufCsv::formatTextTable(table_.ids, table_.texts);
}

std::vector<std::uint8_t> PageTable::toHuf() const {
    if (table_.kind == tables::InputKind::Po) return po::packPo(bytes_).huf;
    huf::THufFile packed;
    packed.setStringTable(table_.ids, table_.texts);
    huf::MemoryStream stream;
    packed.Save(stream);
    return stream.takeBytes();
}

std::string PageTable::toPo(const PageTable* translation) const {
    std::optional<std::span<const std::uint8_t>> paired;
    if (translation != nullptr) paired = translation->bytes_;
    return po::makePoFile(bytes_, paired).text;
}

}  // namespace web
