// Each conversion is the command line's, with memory for files.
#include "vellicord/web/PageTable.h"

#include <algorithm>
#include <string_view>

#include "vellicord/HufCsv/PackWarnings.h"
#include "vellicord/HufCsv/TableLines.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/input/CountsLine.h"
#include "vellicord/input/InputKind.h"
#include "vellicord/modes/JsonMode.h"
#include "vellicord/modes/PackPoMode.h"
#include "vellicord/modes/PackXlsxMode.h"
#include "vellicord/modes/XlsxMode.h"
#include "vellicord/modes/po/MakePo.h"

namespace vellicord::web {
namespace {

// The console's lines as the page shows them, joined by line feeds.
std::string pageLines(const std::vector<std::string>& lines) {
    // An empty list gives an empty string; a line feed is put only before a line when something is
    // already shown.
    std::string shown;
    for (const std::string& line : lines) shown.append(shown.empty() ? "" : "\n").append(line);
    return shown;
}

// A null table becomes no translation at all for the make routines.
std::optional<std::span<const std::uint8_t>> bytesOf(const PageTable* table) {
    if (table == nullptr) return std::nullopt;
    return table->bytes();
}

}  // namespace

// kind_ reads bytes_, which works only because bytes_ is declared first and so is initialized
// first; only the first kKindProbeBytes bytes, or fewer for a short file, are looked at.
PageTable::PageTable(std::vector<std::uint8_t>&& bytes)
    : bytes_(std::move(bytes)),
      kind_(input::detectInputKind(std::span(bytes_).first(std::min(bytes_.size(), input::kKindProbeBytes)))) {}

const input::TableInput& PageTable::entries() {
    // If loadTable throws, entries_ stays empty, so the next call reads the file again.
    if (!entries_) entries_ = input::loadTable(bytes_);
    return *entries_;
}

// Read once for each table; any kind other than a workbook or JSON file is read as a PO file.
const PoColumns& PageTable::poColumns() {
    if (!poColumns_) {
        switch (kind_) {
            case input::InputKind::Workbook:
                poColumns_ = readWorkbookColumns(bytes_);
                break;
            case input::InputKind::Json:
                poColumns_ = readJsonColumns(bytes_);
                break;
            default:
                poColumns_ = readPoColumns(bytes_);
        }
    }
    return *poColumns_;
}

// Positions are taken after each line is read, so the first is just past the header line and each
// later one just past a data line: for "H\na\nb\n" that gives 2, 4 and 6, one more position than
// data lines. The reserve counts on entries() having been called; without it nothing is reserved.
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

// PO files and workbooks go through their own pack routines, which give their own report; JSON
// files and text tables are set as a string table here and saved into memory.
Converted PageTable::toHuf() {
    if (kind_ == input::InputKind::Po) {
        po::PackedPo packed = po::packPo(bytes_);
        return {std::move(packed.huf), input::countsLine(packed.report.counts), std::move(packed.report.warnings)};
    }
    if (kind_ == input::InputKind::Workbook) {
        xlsx::PackedWorkbook packed = xlsx::packWorkbook(bytes_);
        return {std::move(packed.huf), pageLines(xlsx::packSummary(packed.report)), std::move(packed.report.warnings)};
    }
    std::optional<std::string> counts;
    huf::THufFile packed;
    if (kind_ == input::InputKind::Json) {
        input::JsonTable read = json::packableJson(bytes_);
        counts = input::workbookCountsLine(read.counts);
        packed.setStringTable(std::move(read.table.ids), std::move(read.table.texts));
    } else {
        // Makes sure the entries are loaded, failing with the command line's message if the file
        // is faulty.
        entries();
        packed.setStringTable(std::move(entries_->ids), std::move(entries_->texts));
        // The ids and texts have been moved out, so the cache is dropped and a later entries()
        // reads them again.
        entries_.reset();
    }
    huf::MemoryStream stream;
    packed.Save(stream);
    return {stream.takeBytes(), counts, HufCsv::packWarnings(packed)};
}

Converted PageTable::toPo(const PageTable* translation) const {
    po::PoFile made = po::makePoFile(bytes_, bytesOf(translation));
    std::optional<std::string> counts;
    // Counts are shown only when pairing with a translation; a template has none.
    if (translation != nullptr) counts = input::countsLine(made.report.counts);
    return {std::move(made.text), counts, {}};
}

Converted PageTable::toWorkbook(const PageTable* translation) const {
    xlsx::MadeWorkbook made = xlsx::makeWorkbook(bytes_, bytesOf(translation));
    std::optional<std::string> counts;
    if (translation != nullptr) counts = pageLines(xlsx::workbookSummary(made.report));
    return {std::move(made.bytes), counts, {}};
}

Converted PageTable::toJson(const PageTable* translation) const {
    json::MadeJson made = json::makeJson(bytes_, bytesOf(translation));
    std::optional<std::string> counts;
    if (translation != nullptr) counts = pageLines(xlsx::workbookSummary(made.report));
    return {std::move(made.bytes), counts, {}};
}

}  // namespace vellicord::web
