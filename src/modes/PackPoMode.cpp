// The PO file goes straight into the table to pack, with no catalog
// between; a file on disk is read a block at a time (po/PoFileBlocks.h),
// never held whole.
#include "vellicord/modes/PackPoMode.h"

#include <algorithm>
#include <string_view>

#include "vellicord/HufCsv/PackWarnings.h"
#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/input/CountsLine.h"
#include "vellicord/input/InputKind.h"
#include "vellicord/modes/ModeList.h"

namespace vellicord::po {
namespace {

// Only the head, the first kKindProbeBytes bytes or fewer for short content, decides the kind, and
// anything but a PO file throws. The -packtxt hint is added only for non-empty content detected as
// a text table whose head is neither a zip nor an MO file.
void requirePo(std::span<const std::uint8_t> content) {
    const auto head = content.first(std::min(content.size(), input::kKindProbeBytes));
    const input::InputKind kind = input::detectInputKind(head);
    if (kind == input::InputKind::Po) return;
    std::string message = "The input is " + std::string(input::describeContent(head)) + ", not a PO file";
    if (!content.empty() && kind == input::InputKind::TextTable && !input::isZipFile(head) && !input::isMoFile(head)) {
        message += "; pack a text table with -packtxt";
    }
    throw Error(message);
}

// The kind check comes before any parsing, so a file of another kind fails with its kind named.
PackTable readPackTable(std::span<const std::uint8_t> content) {
    requirePo(content);
    return packTableOfPo(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
}

// The entry count and counts are taken before the ids and texts are moved into the file. The
// warnings are read from the file only after the table is set.
PackReport setTable(huf::THufFile& file, PackTable&& table) {
    PackReport report{table.ids.size(), table.counts, {}};
    file.setStringTable(std::move(table.ids), std::move(table.texts));
    report.warnings = HufCsv::packWarnings(file);
    return report;
}

}  // namespace

// The file is saved to a memory stream, not a path. setTable runs first, so a failing table throws
// before any bytes are made.
PackedPo packPo(std::span<const std::uint8_t> content) {
    huf::THufFile file;
    PackedPo packed;
    packed.report = setTable(file, readPackTable(content));
    huf::MemoryStream stream;
    file.Save(stream);
    packed.huf = stream.takeBytes();
    return packed;
}

// The callback is handed the file's start and runs the same kind check that packPo runs.
// SaveToFile comes only after the table is set and its warnings are gathered, so a throw before it
// leaves the HUF file as it was.
PackReport packPoFile(const std::string& poFile, const std::string& hufFile) {
    platform::InputFile input(poFile);
    PackTable table = packTableOfPoFile(input, input::kKindProbeBytes, [](std::string_view start) {
        requirePo({reinterpret_cast<const std::uint8_t*>(start.data()), start.size()});
    });
    huf::THufFile file;
    const PackReport report = setTable(file, std::move(table));
    file.SaveToFile(hufFile);
    return report;
}

}  // namespace vellicord::po

namespace vellicord::modes {
namespace {

// The warnings go to the console first. The summary then gives the entry count and the counts
// line.
Outcome pack(const Parameters& parameters, const LineWriter& writeLine) {
    const po::PackReport report = po::packPoFile(parameters[1], parameters[2]);
    for (const std::string& warning : report.warnings) writeLine(warning);
    return std::vector<std::string>{messages::stringsProcessed(report.strings), input::countsLine(report.counts)};
}

}  // namespace

// The only kind -packpo reads is Po, so the driver names a file of another kind before this row
// runs.
std::vector<Mode> packPoModes() {
    return {{.name = "-packpo",
             .purpose = "a translated PO file into a HUF file for the game",
             .usage = "-packpo mytranslations.po translations.huf",
             .progress = "Packing ",
             .inputs = {1},
             .reads = {input::InputKind::Po},
             .output = 2,
             .writes = input::OutputKind::Huf,
             .run = pack}};
}

}  // namespace vellicord::modes
