// -json: a JSON file of entries for scripts and machine-translation tools,
// with a translation carried over by id through the model's merge, the
// rules of -po and -xlsx. The source is read where it lies (a HUF file's
// texts decoded as each entry is written) and the file is written as the
// entries come, so a large table is never held as text.
#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"
#include "vellicord/input/CountsLine.h"
#include "vellicord/input/EarlierTranslation.h"
#include "vellicord/input/TableInput.h"
#include "vellicord/json/JsonWriter.h"
#include "vellicord/model/Merge.h"
#include "vellicord/modes/ExportRows.h"
#include "vellicord/modes/ModeList.h"

namespace vellicord::modes {
namespace {

Outcome exportJson(const Parameters& parameters, bool paired, const LineWriter& writeLine) {
    const std::string& sourceName = parameters[1];
    const std::string& outputName = parameters.back();
    const input::TableInput source = input::loadTableFile(sourceName, true);
    input::requireTableSource(source.kind);
    std::optional<model::Translation> earlier;
    if (paired) {
        writeLine(messages::readingTranslation(platform::fileNamePart(parameters[2])));
        earlier = input::readEarlierTranslationFile(parameters[2]);
        if (!earlier->unread.empty()) {
            writeLine(messages::notCarriedOver(platform::fileNamePart(parameters[2]), earlier->unread));
        }
    }
    input::TextReader reader;
    const model::SourceTable table{source.ids, [&](std::size_t i) { return source.textOf(i, reader); }};
    model::Merge merge(table, earlier ? &*earlier : nullptr);

    platform::ReplacementFile output(outputName);
    json::JsonWriter writer([&output](std::string_view bytes) {
        output.write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    });
    for (std::size_t i = 0; i < source.ids.size(); ++i) writer.write(merge.entry(i));
    writer.finish(merge.removed());
    output.commit();

    std::vector<std::string> summary{messages::stringsProcessed(source.ids.size())};
    if (!paired) return summary;
    summary.push_back(input::workbookCountsLine(merge.counts()));
    if (merge.emptyUnpaired() > 0) summary.push_back(messages::emptyUnpaired(merge.emptyUnpaired()));
    return summary;
}

Outcome exportTemplate(const Parameters& parameters, const LineWriter& writeLine) {
    return exportJson(parameters, false, writeLine);
}

Outcome exportPairs(const Parameters& parameters, const LineWriter& writeLine) {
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
