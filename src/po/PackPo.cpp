// The PO file goes straight into the table to pack, with no catalog
// between; a file on disk is read a block at a time (po/PoFileBlocks.h),
// never held whole.
#include "po/PackPo.h"

#include <algorithm>
#include <string_view>

#include "HufCsv/PackWarnings.h"
#include "huf/HufError.h"
#include "huf/HufFile.h"
#include "platform/FileSystem.h"
#include "tables/InputKind.h"

namespace po {
namespace {

void requirePo(std::span<const std::uint8_t> content) {
    const tables::InputKind kind =
        tables::detectInputKind(content.first(std::min(content.size(), tables::kKindProbeBytes)));
    if (kind == tables::InputKind::Po) return;
    // Every kind but PO fails here; a text table also gets the option that packs it.
    throw huf::HufError(std::string("The input is ") + std::string(tables::describeInputKind(kind)) +
                        ", not a PO file" +
                        (kind == tables::InputKind::TextTable ? "; pack a text table with -packtxt" : ""));
}

PackTable readPackTable(std::span<const std::uint8_t> content) {
    requirePo(content);
    return packTableOfPo(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
}

PackReport setTable(huf::THufFile& file, PackTable&& table) {
    // The entry count is taken before the ids are moved into the file; the warnings are read from
    // the file after it holds the table.
    PackReport report{table.ids.size(), table.counts, {}};
    file.setStringTable(std::move(table.ids), std::move(table.texts));
    report.warnings = HufCsv::packWarnings(file);
    return report;
}

}  // namespace

// Packs wholly in memory and returns the report with the packed bytes.
PackedPo packPo(std::span<const std::uint8_t> content) {
    huf::THufFile file;
    PackedPo packed;
    packed.report = setTable(file, readPackTable(content));
    huf::MemoryStream stream;
    file.Save(stream);
    packed.huf = stream.takeBytes();
    return packed;
}

PackReport packPoFile(const std::string& poFile, const std::string& hufFile) {
    platform::InputFile input(poFile);
    // The start of the file is checked through the callback before its entries are built into the
    // table.
    PackTable table = packTableOfPoFile(input, tables::kKindProbeBytes, [](std::string_view start) {
        requirePo({reinterpret_cast<const std::uint8_t*>(start.data()), start.size()});
    });
    huf::THufFile file;
    const PackReport report = setTable(file, std::move(table));
    // Reached only after the whole PO file has been read and checked, so any fault in it throws
    // before an output file is written.
    file.SaveToFile(hufFile);
    return report;
}

}  // namespace po
