// -xlsx: a workbook to translate in a spreadsheet program, with a
// translation carried over by id (XlsxMode.h has the rules).
#include "vellicord/modes/XlsxMode.h"

#include <algorithm>

#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"
#include "vellicord/input/CountsLine.h"
#include "vellicord/input/EarlierTranslation.h"
#include "vellicord/input/TableInput.h"
#include "vellicord/model/Merge.h"
#include "vellicord/modes/ExportRows.h"
#include "vellicord/modes/ModeList.h"
#include "vellicord/xlsx/Workbook.h"
#include "vellicord/xlsx/WorkbookEntries.h"

namespace vellicord::xlsx {
// The source's kind is checked from its head before it is loaded, so a source of a kind other than
// a table fails with requireTableSource's message.
MadeWorkbook makeWorkbook(std::span<const std::uint8_t> source,
                          std::optional<std::span<const std::uint8_t>> translation, std::string_view translationName) {
    input::requireTableSource(input::detectInputKind(source.first(std::min(source.size(), input::kKindProbeBytes))));
    const input::TableInput table = input::loadTable(source);
    std::optional<model::Translation> earlier;
    // The translation is read only after the source has loaded, so a source error is reported
    // first.
    if (translation) earlier = input::readEarlierTranslation(*translation, translationName);
    input::TextReader reader;
    // The merge gets the ids and a getter that decodes text i through one shared reader when
    // asked. Texts are therefore fetched as the merge needs them, not all up front.
    const model::SourceTable sourceTable{table.ids, [&](std::size_t i) { return table.textOf(i, reader); }};
    // earlier is declared before merge, so it outlives it and the pointer stays valid. A null
    // pointer means no translation.
    model::Merge merge(sourceTable, earlier ? &*earlier : nullptr);
    // A removed entry without a translation holds nothing a row could keep.
    std::vector<const model::Entry*> removed;
    // The pointers point into merge.removed() and stay valid while merge lives, which covers
    // writeWorkbook.
    for (const model::Entry& entry : merge.removed()) {
        if (!entry.translation.empty()) removed.push_back(&entry);
    }
    WorkbookExtras extras;
    // Only a translation brings its own columns and sheets; without one, extras stays empty.
    if (earlier) extras = {earlier->extraFields, earlier->sideTables};
    MadeWorkbook made;
    // The writer pulls rows by index as it writes: i runs from 0 to ids.size() for the main sheet,
    // and k runs from 0 to removed.size() for the sheet "removed".
    made.bytes = writeWorkbook(
        table.ids.size(), [&](std::size_t i) { return rowOf(merge.entry(i)); }, removed.size(),
        [&](std::size_t k) { return rowOf(*removed[k]); }, extras);
    made.report.entries = table.ids.size();
    made.report.counts = merge.counts();
    // This overrides the merge's removed count with the rows actually written. For example, 5
    // removed entries, 2 of them untranslated, give 3.
    made.report.counts.removed = removed.size();
    made.report.emptyUnpaired = merge.emptyUnpaired();
    if (earlier) made.report.unread = earlier->notKept;
    return made;
}

// The emptyUnpaired line appears only when the count is above zero.
std::vector<std::string> workbookSummary(const WorkbookReport& report) {
    std::vector<std::string> summary{input::workbookCountsLine(report.counts)};
    if (report.emptyUnpaired > 0) summary.push_back(messages::emptyUnpaired(report.emptyUnpaired));
    return summary;
}

// Both inputs are read whole before the output is opened. The output is committed only after
// makeWorkbook has succeeded.
WorkbookReport makeWorkbookFile(const std::string& sourceFile, const std::optional<std::string>& translationFile,
                                const std::string& outputFile) {
    const std::vector<std::uint8_t> source = platform::readWholeFile(sourceFile);
    std::vector<std::uint8_t> translation;
    if (translationFile) translation = platform::readWholeFile(*translationFile);
    // The translation's path, when there is one, names it in messages.
    const MadeWorkbook made =
        makeWorkbook(source, translationFile ? std::optional(std::span<const std::uint8_t>(translation)) : std::nullopt,
                     translationFile ? std::string_view(*translationFile) : std::string_view());
    platform::ReplacementFile output(outputFile);
    output.write(made.bytes);
    output.commit();
    return made.report;
}

}  // namespace vellicord::xlsx

namespace vellicord::modes {
namespace {

Outcome exportWorkbook(const Parameters& parameters, bool paired, const LineWriter& writeLine) {
    // The reading line goes out before anything is read, so it comes even before a source failure.
    // -po, by contrast, writes it once the source is read.
    if (paired) writeLine(messages::readingTranslation(platform::fileNamePart(parameters[2])));
    const xlsx::WorkbookReport report =
        xlsx::makeWorkbookFile(parameters[1], paired ? std::optional(parameters[2]) : std::nullopt, parameters.back());
    // unread is filled only when a translation was read, so parameters[2] is the translation here.
    if (!report.unread.empty()) {
        writeLine(messages::notCarriedOver(platform::fileNamePart(parameters[2]), report.unread));
    }
    std::vector<std::string> summary{messages::stringsProcessed(report.entries)};
    // A template's summary is only the entry count.
    if (!paired) return summary;
    for (std::string& line : xlsx::workbookSummary(report)) summary.push_back(std::move(line));
    return summary;
}

Outcome exportTemplate(const Parameters& parameters, const LineWriter& writeLine) {
    return exportWorkbook(parameters, false, writeLine);
}

Outcome exportPairs(const Parameters& parameters, const LineWriter& writeLine) {
    // The parameter count is checked before any file is read.
    requireOneTranslation(parameters);
    return exportWorkbook(parameters, true, writeLine);
}

}  // namespace

std::vector<Mode> xlsxModes() {
    return exportRows({.name = "-xlsx",
                       .purpose =
                           "a workbook to translate in Excel, LibreOffice or Google Sheets, with a translation carried "
                           "over by id",
                       .usage = "-xlsx translations.huf [mytranslations.huf] mytranslations.xlsx",
                       .writes = input::OutputKind::Workbook,
                       .writesTemplate = input::OutputKind::WorkbookTemplate,
                       .withTranslation = exportPairs,
                       .asTemplate = exportTemplate});
}

}  // namespace vellicord::modes
