// -pack: any translation into a HUF file, its kind told by its content. A
// text table, a PO file and a workbook go the road of their own mode
// (-packtxt, -packpo, -packxlsx), found by its row, so that both give the
// same bytes and say the same; a JSON file, which has no mode of its own,
// packs as a workbook does (input/JsonTable.h).
#include <algorithm>

#include "vellicord/HufCsv/PackWarnings.h"
#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/input/CountsLine.h"
#include "vellicord/input/InputKind.h"
#include "vellicord/input/JsonTable.h"
#include "vellicord/modes/JsonMode.h"
#include "vellicord/modes/ModeList.h"

namespace vellicord::modes {
namespace {

constexpr std::string_view kUsage = "-pack mytranslations.po translations.huf";

Outcome runModeNamed(std::string_view name, const Parameters& parameters, const LineWriter& writeLine) {
    const std::vector<Mode>& modes = allModes();
    const auto mode = std::find_if(modes.begin(), modes.end(), [name](const Mode& row) { return row.name == name; });
    return mode->run(parameters, writeLine);
}

Outcome packJson(const Parameters& parameters, const LineWriter& writeLine) {
    input::JsonTable packed = json::packableJson(platform::readWholeFile(parameters[1]), parameters[1]);
    const std::size_t strings = packed.table.ids.size();
    huf::THufFile file;
    file.setStringTable(std::move(packed.table.ids), std::move(packed.table.texts));
    file.SaveToFile(parameters[2]);
    for (const std::string& warning : HufCsv::packWarnings(file)) writeLine(warning);
    return std::vector<std::string>{messages::stringsProcessed(strings), input::workbookCountsLine(packed.counts)};
}

Outcome pack(const Parameters& parameters, const LineWriter& writeLine) {
    switch (input::detectFileKind(parameters[1])) {
        case input::InputKind::TextTable:
            return runModeNamed("-packtxt", parameters, writeLine);
        case input::InputKind::Po:
            return runModeNamed("-packpo", parameters, writeLine);
        case input::InputKind::Workbook:
            return runModeNamed("-packxlsx", parameters, writeLine);
        case input::InputKind::Json:
            return packJson(parameters, writeLine);
        case input::InputKind::Huf:
            break;
    }
    throw Error(parameters[1] + " is a HUF file, packed already: give the translation to pack (" + std::string(kUsage) +
                ")");
}

}  // namespace

std::vector<Mode> packModes() {
    return {{.name = "-pack",
             .purpose = "any translation (text table, PO file, workbook or JSON file) into a HUF file for the game",
             .usage = kUsage,
             .progress = "Packing ",
             .inputs = {1},
             .reads = {input::InputKind::TextTable, input::InputKind::Po, input::InputKind::Workbook,
                       input::InputKind::Json},
             .output = 2,
             .writes = input::OutputKind::Huf,
             .run = pack}};
}

}  // namespace vellicord::modes
