// Export straight from a HUF file. A large table decodes to several times
// the size of its file; holding all of it only to write it out once costs
// more in fresh memory than the decoding itself. Here the entries are read
// from the file (huf::EntryStream) and cut into runs (splitIntoRuns),
// worker threads read, decode and format runs
// into a few reused slots (RunLines), and the lines are written in order as
// each run is ready (platform/OrderedWork.h). The file that comes out is
// the one HufToCsv writes for the same table, byte for byte.
#include "vellicord/modes/TxtMode.h"

#include <vector>

#include "vellicord/HufCsv/EntryLine.h"
#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/HufCsv/RunLines.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"
#include "vellicord/base/OrderedWork.h"
#include "vellicord/huf/stream/EntryStream.h"
#include "vellicord/modes/ModeList.h"

namespace vellicord::modes {

std::size_t HufFileToCsv(const std::string& hufName, const std::string& csvName) {
    const huf::EntryStream stream(hufName, HufCsv::writeFixedForm);
    platform::ReplacementFile file(csvName);
    file.write({reinterpret_cast<const std::uint8_t*>(HufCsv::kHeaderLine.data()), HufCsv::kHeaderLine.size()});
    const std::vector<huf::Run> runs = huf::splitIntoRuns({0, stream.size()}, &stream.container());
    platform::makeInOrder(
        runs.size(), huf::kRunSlots, huf::kRunWorkers, [&stream] { return HufCsv::RunLines(stream); },
        [&runs](HufCsv::RunLines& lines, std::size_t k) { lines.format(runs[k]); },
        [&file](const HufCsv::RunLines& lines, std::size_t) {
            lines.writeOut([&file](std::span<const std::uint8_t> bytes) { file.write(bytes); });
        });
    file.commit();
    return stream.size();
}

namespace {

constexpr std::string_view kUsage = "-txt translations.huf mytranslations.cvs";

Outcome unpack(const Parameters& parameters, const LineWriter&) {
    return messages::stringsProcessed(HufFileToCsv(parameters[1], parameters[2]));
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
