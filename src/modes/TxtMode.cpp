// Export straight from a HUF file. A large table decodes to several times
// the size of its file; holding all of it only to write it out once costs
// more in fresh memory than the decoding itself. Here the entries are cut
// into runs (splitIntoRuns), worker threads read, decode and format runs
// into a few reused slots (RunLines), and the lines are written in order as
// each run is ready (platform/OrderedWork.h). The file that comes out is
// the one HufToCsv writes for the same table, byte for byte.
#include "modes/TxtMode.h"

#include <memory>
#include <optional>
#include <vector>

#include "HufCsv/EntryLine.h"
#include "HufCsv/HufCsv.h"
#include "HufCsv/RunLines.h"
#include "base/FileSystem.h"
#include "base/Messages.h"
#include "base/OrderedWork.h"
#include "huf/decode/EntryDecoder.h"
#include "modes/ModeList.h"

namespace vellicord::modes {
namespace {

// A tree with bad links may still decode every entry of its file; whether
// it does is found out before the output is touched, as when every text is
// decoded first.
void decodeEveryEntry(const huf::THufFile& table, const huf::EntryDecoder& decoder) {
    huf::CodeUnitBuffer text;
    for (std::size_t i = 0; i < table.ids.size(); ++i) {
        text.resize(0);
        decoder.decodeEntry(i, text);
    }
}

}  // namespace

void HufFileToCsv(huf::THufFile& table, const std::string& hufName, const std::string& csvName) {
    platform::InputFile input(hufName);
    std::optional<std::uint64_t> offsetInFile = table.OpenContainer(input, false);
    const auto streamBytes = static_cast<std::uint64_t>(table.dataSize);
    const huf::EntryDecoder decoder(table, streamBytes, HufCsv::writeFixedForm);
    if (!decoder.cannotFail()) {
        // Rare enough to read the whole stream for.
        if (offsetInFile) {
            table.readPackedStream(input, *offsetInFile);
            offsetInFile.reset();
        }
        decodeEveryEntry(table, decoder);
    }
    const huf::PackedStream packed{offsetInFile ? &input : nullptr, offsetInFile.value_or(0), table.packedData.bytes(),
                                   streamBytes};
    platform::ReplacementFile file(csvName);
    file.write({reinterpret_cast<const std::uint8_t*>(HufCsv::kHeaderLine.data()), HufCsv::kHeaderLine.size()});
    const std::vector<huf::Run> runs = huf::splitIntoRuns({0, table.ids.size()}, &table);
    platform::makeInOrder(
        runs.size(), huf::kRunSlots, huf::kRunWorkers, [&] { return HufCsv::RunLines(table, decoder, packed); },
        [&runs](HufCsv::RunLines& lines, std::size_t k) { lines.format(runs[k]); },
        [&file](const HufCsv::RunLines& lines, std::size_t) {
            lines.writeOut([&file](std::span<const std::uint8_t> bytes) { file.write(bytes); });
        });
    file.commit();
}

namespace {

constexpr std::string_view kUsage = "-txt translations.huf mytranslations.cvs";

Outcome unpack(const Parameters& parameters, const LineWriter&) {
    auto table = std::make_unique<huf::THufFile>();
    HufFileToCsv(*table, parameters[1], parameters[2]);
    return messages::stringsProcessed(table->ids.size());
}

}  // namespace

std::vector<Mode> txtModes() {
    return {{.name = "-txt",
             .purpose = "a HUF file into a text table to edit",
             .usage = kUsage,
             .progress = "Unpacking ",
             .inputs = {1},
             .reads = {input::InputKind::Huf},
             .output = 2,
             .writes = input::OutputKind::TextTable,
             .run = unpack}};
}

}  // namespace vellicord::modes
