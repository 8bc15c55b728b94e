// -json: a JSON file of entries for scripts and machine-translation tools,
// with a translation carried over by id through the model's merge, the
// rules of -po and -xlsx. The source is read where it lies (a HUF file's
// texts decoded as each entry is written) and the file is written as the
// entries come, so a large table is never held as text.
#include "vellicord/modes/JsonMode.h"

#include <algorithm>

#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"
#include "vellicord/input/EarlierTranslation.h"
#include "vellicord/model/Merge.h"
#include "vellicord/modes/ExportRows.h"
#include "vellicord/modes/ModeList.h"

namespace vellicord::json {

// Merges the source with an earlier translation and writes each merged entry, in source order,
// through sink. With earlier null, no translation is carried over.
xlsx::WorkbookReport writeJsonOf(const input::TableInput& source, const model::Translation* earlier,
                                 const JsonWriter::Sink& sink) {
    input::TextReader reader;
    // The lambda captures the one reader by reference, so every source text is decoded through it
    // as the merge asks for that entry.
    const model::SourceTable table{source.ids, [&](std::size_t i) { return source.textOf(i, reader); }};
    model::Merge merge(table, earlier);
    JsonWriter writer(sink);
    for (std::size_t i = 0; i < source.ids.size(); ++i) writer.write(merge.entry(i));
    // finish comes after the last entry and receives the translation entries the merge left
    // without a place.
    writer.finish(merge.removed());
    xlsx::WorkbookReport report;
    report.entries = source.ids.size();
    report.counts = merge.counts();
    report.emptyUnpaired = merge.emptyUnpaired();
    return report;
}

// Builds the JSON from bytes in memory instead of files.
MadeJson makeJson(std::span<const std::uint8_t> source, std::optional<std::span<const std::uint8_t>> translation,
                  std::string_view translationName) {
    // The kind is detected from at most kKindProbeBytes leading bytes (the whole input when
    // shorter) and rejected before anything is loaded.
    input::requireTableSource(input::detectInputKind(source.first(std::min(source.size(), input::kKindProbeBytes))));
    const input::TableInput table = input::loadTable(source);
    std::optional<model::Translation> earlier;
    if (translation) earlier = input::readEarlierTranslation(*translation, translationName);
    MadeJson made;
    // The sink appends each piece of output to made.bytes as the writer produces it.
    made.report = writeJsonOf(table, earlier ? &*earlier : nullptr, [&made](std::string_view bytes) {
        made.bytes.insert(made.bytes.end(), bytes.begin(), bytes.end());
    });
    // Set after writeJsonOf returns, whose report does not fill unread.
    if (earlier) made.report.unread = earlier->unread;
    return made;
}

input::JsonTable packableJson(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    input::JsonTable packed = input::packTableOfJson(bytes, fileName);
    // An empty table is refused here, before any caller can pack or write it.
    if (packed.table.ids.empty()) {
        throw Error(std::string(fileName.empty() ? "the JSON file" : fileName) +
                    " holds no entries; packed, it would leave the game without texts. Nothing was written");
    }
    return packed;
}

}  // namespace vellicord::json

namespace vellicord::modes {
namespace {

// The source is parameters[1] and the output is always the last parameter; when paired, the
// translation is parameters[2].
Outcome exportJson(const Parameters& parameters, bool paired, const LineWriter& writeLine) {
    const std::string& sourceName = parameters[1];
    const std::string& outputName = parameters.back();
    const input::TableInput source = input::loadTableFile(sourceName, true);
    input::requireTableSource(source.kind);
    std::optional<model::Translation> earlier;
    if (paired) {
        // The progress line naming the translation is written before it is read.
        writeLine(messages::readingTranslation(platform::fileNamePart(parameters[2])));
        earlier = input::readEarlierTranslationFile(parameters[2]);
        // Translation entries that could not be read are reported before the output is written.
        if (!earlier->unread.empty()) {
            writeLine(messages::notCarriedOver(platform::fileNamePart(parameters[2]), earlier->unread));
        }
    }
    // The entries stream into the replacement file as they are written; only commit puts it in
    // place of the old file.
    platform::ReplacementFile output(outputName);
    const xlsx::WorkbookReport report =
        json::writeJsonOf(source, earlier ? &*earlier : nullptr, [&output](std::string_view bytes) {
            output.write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        });
    output.commit();

    std::vector<std::string> summary{messages::stringsProcessed(report.entries)};
    // A template's summary holds only the count of entries.
    if (!paired) return summary;
    for (std::string& line : xlsx::workbookSummary(report)) summary.push_back(std::move(line));
    return summary;
}

Outcome exportTemplate(const Parameters& parameters, const LineWriter& writeLine) {
    return exportJson(parameters, false, writeLine);
}

Outcome exportPairs(const Parameters& parameters, const LineWriter& writeLine) {
    // The count is checked before any file is read.
    requireOneTranslation(parameters);
    return exportJson(parameters, true, writeLine);
}

}  // namespace

std::vector<Mode> jsonModes() {
    return exportRows(
        {.name = "-json",
         .purpose = "a JSON file for scripts, machine-translation tools and ParaTranz, with a translation carried "
                    "over by id",
         .usage = "-json translations.huf [mytranslations.huf] mytranslations.json",
         .writes = input::OutputKind::Json,
         .writesTemplate = input::OutputKind::JsonTemplate,
         .withTranslation = exportPairs,
         .asTemplate = exportTemplate});
}

}  // namespace vellicord::modes
