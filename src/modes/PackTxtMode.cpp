// -packtxt: a text table into a HUF file, the table read whole, packed,
// and the HUF file written only once all of it has packed.
#include <memory>

#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/HufCsv/PackWarnings.h"
#include "vellicord/base/Messages.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/modes/ModeList.h"

namespace vellicord::modes {
namespace {

constexpr std::string_view kUsage = "-packtxt mytranslations.cvs translations.huf";

Outcome pack(const Parameters& parameters, const LineWriter& writeLine) {
    auto table = std::make_unique<huf::THufFile>();
    HufCsv::CsvToHuf(*table, parameters[1]);
    table->SaveToFile(parameters[2]);
    for (const std::string& warning : HufCsv::packWarnings(*table)) writeLine(warning);
    return messages::stringsProcessed(table->ids.size());
}

}  // namespace

std::vector<Mode> packTxtModes() {
    return {{.name = "-packtxt",
             .purpose = "an edited text table into a HUF file for the game",
             .usage = kUsage,
             .progress = "Packing ",
             .inputs = {1},
             .reads = {input::InputKind::TextTable},
             .output = 2,
             .writes = input::OutputKind::Huf,
             .run = pack}};
}

}  // namespace vellicord::modes
