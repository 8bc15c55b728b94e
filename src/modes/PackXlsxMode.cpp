// -packxlsx: the workbook's rows go into the table to pack (the rules are
// input/WorkbookTable.h's), then into the HUF file as -packpo does.
#include "vellicord/modes/PackXlsxMode.h"

#include "vellicord/HufCsv/PackWarnings.h"
#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/input/CountsLine.h"
#include "vellicord/input/WorkbookTable.h"
#include "vellicord/modes/ModeList.h"
#include "vellicord/xlsx/WorkbookName.h"

namespace vellicord::xlsx {
namespace {

// A workbook whose rows are gone (a header kept alone, rows cut away by a
// slip) would give the game a table without texts.
PackReport setTable(huf::THufFile& file, input::WorkbookTable&& packed, std::string_view fileName) {
    // This check comes before anything is moved into the file, so an empty workbook throws and
    // packWorkbookFile never reaches SaveToFile.
    if (packed.table.ids.empty()) {
        throw Error("The " + workbookNamed(fileName) +
                    " has no entry rows under its header, so the game would get a table without texts. Nothing "
                    "was written: pack the workbook that -xlsx made, with its rows.");
    }
    // The size is read before the ids are moved out below. The reader's warnings fill the list
    // first, and the packer's are appended after setStringTable, keeping the order PackReport
    // states.
    PackReport report{packed.table.ids.size(), packed.counts, packed.restoredCrLf, std::move(packed.warnings)};
    file.setStringTable(std::move(packed.table.ids), std::move(packed.table.texts));
    for (std::string& warning : HufCsv::packWarnings(file)) report.warnings.push_back(std::move(warning));
    return report;
}

}  // namespace

// This path works in memory with no file name, so the reader and the empty-table message get an
// empty name.
PackedWorkbook packWorkbook(std::span<const std::uint8_t> content) {
    huf::THufFile file;
    PackedWorkbook packed;
    packed.report = setTable(file, input::packTableOfWorkbook(content), {});
    huf::MemoryStream stream;
    file.Save(stream);
    packed.huf = stream.takeBytes();
    return packed;
}

// The whole workbook is read into memory, unlike -packpo's blocks. Its name goes to the reader for
// its messages and to setTable for the empty-table error.
PackReport packWorkbookFile(const std::string& workbookFile, const std::string& hufFile) {
    huf::THufFile file;
    const PackReport report =
        setTable(file, input::packTableOfWorkbook(platform::readWholeFile(workbookFile), workbookFile), workbookFile);
    file.SaveToFile(hufFile);
    return report;
}

// The CR LF line is added only when restoredCrLf is above zero. For example, 0 gives just the
// counts line, and 3 adds a second line counting 3 texts.
std::vector<std::string> packSummary(const PackReport& report) {
    std::vector<std::string> summary{input::workbookCountsLine(report.counts)};
    if (report.restoredCrLf > 0) {
        summary.push_back(messages::counted(report.restoredCrLf, "text", "texts") +
                          " written with CR LF line breaks, as their source has them");
    }
    return summary;
}

}  // namespace vellicord::xlsx

namespace vellicord::modes {
namespace {

// stringsProcessed comes first, then packSummary's lines, the same ones the page shows.
Outcome pack(const Parameters& parameters, const LineWriter& writeLine) {
    const xlsx::PackReport report = xlsx::packWorkbookFile(parameters[1], parameters[2]);
    for (const std::string& warning : report.warnings) writeLine(warning);
    std::vector<std::string> summary{messages::stringsProcessed(report.strings)};
    for (std::string& line : xlsx::packSummary(report)) summary.push_back(std::move(line));
    return summary;
}

}  // namespace

// Only workbooks are read here, and a HUF file is written, for the driver's check on the output's
// kind.
std::vector<Mode> packXlsxModes() {
    return {{.name = "-packxlsx",
             .purpose = "a translated workbook into a HUF file for the game",
             .usage = "-packxlsx mytranslations.xlsx translations.huf",
             .progress = "Packing ",
             .inputs = {1},
             .reads = {input::InputKind::Workbook},
             .output = 2,
             .writes = input::OutputKind::Huf,
             .run = pack}};
}

}  // namespace vellicord::modes
