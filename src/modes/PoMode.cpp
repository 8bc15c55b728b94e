// -po: the PO file of a table, a template or with a translation carried
// over by id (modes/po/MakePo.h has the rules).
#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"
#include "vellicord/input/CountsLine.h"
#include "vellicord/modes/ExportRows.h"
#include "vellicord/modes/ModeList.h"
#include "vellicord/modes/po/MakePo.h"

namespace vellicord::modes {
namespace {

// With a translation, a line names it once the source is read, so that a
// failure to read it follows its name.
std::vector<std::string> exportPo(const Parameters& parameters, bool paired, const LineWriter& writeLine) {
    const po::PoReport report = po::makePoFileOnDisk(
        parameters[1], paired ? std::optional(parameters[2]) : std::nullopt, parameters.back(), [&] {
            if (paired) writeLine(messages::readingTranslation(platform::fileNamePart(parameters[2])));
        });
    if (!report.unread.empty()) {
        writeLine(messages::notCarriedOver(platform::fileNamePart(parameters[2]), report.unread));
    }
    std::vector<std::string> summary{messages::stringsProcessed(report.entries)};
    if (!paired) return summary;
    summary.push_back(input::countsLine(report.counts));
    if (report.emptyUnpaired > 0) summary.push_back(messages::emptyUnpaired(report.emptyUnpaired));
    if (report.lineBreakMismatches > 0) {
        summary.push_back(
            messages::counted(report.lineBreakMismatches, "translation differs", "translations differ") +
            " from their source in a leading or trailing line break; msgfmt -c reports them, see the README");
    }
    return summary;
}

Outcome exportTemplate(const Parameters& parameters, const LineWriter& writeLine) {
    return exportPo(parameters, false, writeLine);
}

// The last parameter is always the output, so a fifth one cannot be ignored
// as the other modes ignore theirs.
Outcome exportPairs(const Parameters& parameters, const LineWriter& writeLine) {
    requireOneTranslation(parameters);
    return exportPo(parameters, true, writeLine);
}

}  // namespace

std::vector<Mode> poModes() {
    return exportRows({.name = "-po",
                       .purpose = "a PO file to translate in a PO editor, with a translation carried over by id",
                       .usage = "-po translations.huf [mytranslations.huf] mytranslations.po",
                       .writes = input::OutputKind::Po,
                       .writesTemplate = input::OutputKind::PoTemplate,
                       .withTranslation = exportPairs,
                       .asTemplate = exportTemplate});
}

}  // namespace vellicord::modes
