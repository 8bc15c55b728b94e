// Each conversion is the command line's, with memory for files.
#include "web/PageTable.h"

#include <algorithm>
#include <string_view>

#include "HufCsv/TableLines.h"
#include "huf/HufFile.h"
#include "input/InputKind.h"
#include "modes/PackPoMode.h"
#include "modes/po/MakePo.h"

namespace vellicord::web {

PageTable::PageTable(std::vector<std::uint8_t>&& bytes)
    : bytes_(std::move(bytes)),
      kind_(input::detectInputKind(std::span(bytes_).first(std::min(bytes_.size(), input::kKindProbeBytes)))) {}

const input::TableInput& PageTable::entries() {
    if (!entries_) entries_ = input::loadTable(bytes_);
    return *entries_;
}

std::vector<std::uint32_t> PageTable::lineStarts() const {
    const std::string_view content(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    HufCsv::LineReader reader(content);
    std::string_view line;
    // The header line is no entry's.
    reader.next(line);
    std::vector<std::uint32_t> starts;
    starts.reserve(entries_ ? entries_->ids.size() + 1 : 0);
    // Positions fit 32 bits: the page's memory, which holds the file, is at
    // most 4 GiB.
    starts.push_back(static_cast<std::uint32_t>(reader.position()));
    while (reader.next(line)) starts.push_back(static_cast<std::uint32_t>(reader.position()));
    return starts;
}

Converted PageTable::toHuf() {
    if (kind_ == input::InputKind::Po) {
        po::PackedPo packed = po::packPo(bytes_);
        return {std::move(packed.huf), packed.report.counts};
    }
    entries();
    huf::THufFile packed;
    packed.setStringTable(std::move(entries_->ids), std::move(entries_->texts));
    entries_.reset();
    huf::MemoryStream stream;
    packed.Save(stream);
    return {stream.takeBytes(), std::nullopt};
}

Converted PageTable::toPo(const PageTable* translation) const {
    std::optional<std::span<const std::uint8_t>> paired;
    if (translation != nullptr) paired = translation->bytes_;
    po::PoFile made = po::makePoFile(bytes_, paired);
    std::optional<po::PoCounts> counts;
    if (translation != nullptr) counts = made.report.counts;
    return {std::move(made.text), counts};
}

}  // namespace vellicord::web
