// -xlsx: a workbook to translate in a spreadsheet program, with a
// translation carried over by id (XlsxMode.h has the rules).
#include "modes/XlsxMode.h"

#include <algorithm>

#include "base/Error.h"
#include "base/FileSystem.h"
#include "base/Messages.h"
#include "input/CountsLine.h"
#include "input/TableInput.h"
#include "input/WorkbookTable.h"
#include "modes/ModeList.h"
#include "modes/po/MakePo.h"
#include "po/Catalog.h"
#include "po/TableText.h"
#include "xlsx/Workbook.h"

namespace vellicord::xlsx {
namespace {

void requireTableSource(std::span<const std::uint8_t> source) {
    const input::InputKind kind = input::detectInputKind(source.first(std::min(source.size(), input::kKindProbeBytes)));
    if (kind == input::InputKind::Po || kind == input::InputKind::Workbook) {
        throw Error("The source is " + std::string(input::describeInputKind(kind)) +
                    "; give the game's HUF file or a text table as the source");
    }
}

// The PO rules cannot carry a lone surrogate; a workbook alone can, so the
// refusal says how to get one.
void refuseLoneSurrogates(const input::TableInput& source) {
    input::TextReader reader;
    for (std::size_t i = 0; i < source.ids.size(); ++i) {
        const std::u16string_view text = source.textOf(i, reader);
        const std::size_t lone = po::findLoneSurrogate(text);
        if (lone == std::u16string_view::npos) continue;
        throw Error("The text of entry " + std::to_string(source.ids[i]) +
                    " holds a lone surrogate, which the PO rules that carry a translation over cannot hold; make "
                    "the workbook without a translation, or fix the text in the source first");
    }
}

RowStatus statusOf(po::EntryState state) {
    switch (state) {
        case po::EntryState::Translated:
            return RowStatus::Translated;
        case po::EntryState::Fuzzy:
            return RowStatus::NeedsReview;
        case po::EntryState::Untranslated:
            break;
    }
    return RowStatus::Untranslated;
}

// A PO entry's row, its texts converted into storage of its own that each
// row reuses.
class PoRows {
public:
    RowView of(const po::Entry& entry, std::uint32_t id) {
        RowView row;
        row.id = id;
        row.source = convert(entry.msgid, source_);
        row.translation = convert(entry.msgstr, translation_);
        row.status = statusOf(entry.state());
        if (row.status == RowStatus::NeedsReview && entry.previousMsgid) {
            row.previousSource = convert(*entry.previousMsgid, previousSource_);
        }
        note_ = input::utf16Of(entry.translatorComments);
        row.note = note_;
        return row;
    }

private:
    static std::u16string_view convert(std::string_view poText, std::u16string& storage) {
        storage = po::toTableText(poText);
        return storage;
    }

    std::u16string source_, translation_, previousSource_, note_;
};

// A PO file made by -po as rows: its active entries in order, its obsolete
// entries with a translation on the sheet "removed".
struct PoEntries {
    std::vector<std::pair<const po::Entry*, std::uint32_t>> entries, removed;
};

PoEntries rowsOfPo(const po::Catalog& catalog) {
    PoEntries rows;
    for (const po::Entry& entry : catalog.entries) {
        if (entry.isHeader()) continue;
        const std::optional<std::uint32_t> id = entry.msgctxt ? po::contextId(*entry.msgctxt) : std::nullopt;
        if (!id) continue;  // an obsolete entry of someone else's file: no row can hold it
        if (!entry.obsolete) {
            rows.entries.emplace_back(&entry, *id);
        } else if (!entry.msgstr.empty()) {
            rows.removed.emplace_back(&entry, *id);
        }
    }
    return rows;
}

}  // namespace

MadeWorkbook makeWorkbook(std::span<const std::uint8_t> source,
                          std::optional<std::span<const std::uint8_t>> translation) {
    requireTableSource(source);
    MadeWorkbook made;
    if (translation) {
        refuseLoneSurrogates(input::loadTable(source));
        po::PoFile file = po::makePoFile(source, translation);
        made.report.emptyUnpaired = file.report.emptyUnpaired;
        const po::Catalog catalog = po::readPo(file.text);
        file.text = std::string();
        const PoEntries rows = rowsOfPo(catalog);
        PoRows converted;
        std::vector<Row> removed;
        for (const auto& [entry, id] : rows.removed) {
            const RowView view = converted.of(*entry, id);
            removed.push_back(Row{view.id, std::u16string(view.source), std::u16string(view.translation),
                                  std::u16string(view.previousSource), std::u16string(view.note), view.status});
        }
        made.report.entries = rows.entries.size();
        made.report.counts.obsolete = removed.size();
        made.bytes = writeWorkbook(
            rows.entries.size(),
            [&](std::size_t k) {
                const RowView row = converted.of(*rows.entries[k].first, rows.entries[k].second);
                made.report.counts.add(input::rowState(row));
                return row;
            },
            removed);
    } else {
        const input::TableInput table = input::loadTable(source);
        input::TextReader reader;
        made.report.entries = table.ids.size();
        made.report.counts.untranslated = table.ids.size();
        made.bytes = writeWorkbook(table.ids.size(),
                                   [&](std::size_t k) {
                                       RowView row;
                                       row.id = table.ids[k];
                                       row.source = table.textOf(k, reader);
                                       return row;
                                   },
                                   {});
    }
    return made;
}

std::string workbookSummary(const WorkbookReport& report) {
    std::string summary = input::workbookCountsLine(report.counts);
    if (report.emptyUnpaired > 0) {
        summary.append("\r\n").append(std::to_string(report.emptyUnpaired) +
                                      " empty translation entries without a source entry left out");
    }
    return summary;
}

WorkbookReport makeWorkbookFile(const std::string& sourceFile, const std::optional<std::string>& translationFile,
                                const std::string& outputFile) {
    const std::vector<std::uint8_t> source = platform::readWholeFile(sourceFile);
    std::vector<std::uint8_t> translation;
    if (translationFile) translation = platform::readWholeFile(*translationFile);
    const MadeWorkbook made = makeWorkbook(
        source, translationFile ? std::optional(std::span<const std::uint8_t>(translation)) : std::nullopt);
    platform::ReplacementFile output(outputFile);
    output.write(made.bytes);
    output.commit();
    return made.report;
}

}  // namespace vellicord::xlsx

namespace vellicord::modes {
namespace {

Outcome exportWorkbook(const Parameters& parameters, bool paired, const LineWriter& writeLine) {
    if (paired) writeLine(messages::readingTranslation(platform::fileNamePart(parameters[2])));
    const xlsx::WorkbookReport report =
        xlsx::makeWorkbookFile(parameters[1], paired ? std::optional(parameters[2]) : std::nullopt, parameters.back());
    std::string summary = messages::stringsProcessed(report.entries);
    if (!paired) return summary;
    return summary.append("\r\n").append(xlsx::workbookSummary(report));
}

Outcome exportTemplate(const Parameters& parameters, const LineWriter& writeLine) {
    return exportWorkbook(parameters, false, writeLine);
}

Outcome exportPairs(const Parameters& parameters, const LineWriter& writeLine) {
    if (parameters.size() > 4) {
        throw Error("-xlsx takes a source, an optional translation and the output file: too many parameters");
    }
    return exportWorkbook(parameters, true, writeLine);
}

}  // namespace

std::vector<Mode> xlsxModes() {
    const std::vector<input::InputKind> kSources = {input::InputKind::Huf, input::InputKind::TextTable};
    return {
        {.name = "-xlsx",
         .purpose = "a workbook to translate in Excel, LibreOffice or Google Sheets, with a translation carried "
                    "over by id",
         .usage = "-xlsx translations.huf [mytranslations.huf] mytranslations.xlsx",
         .progress = "Exporting ",
         .inputs = {1, 2},
         .reads = kSources,
         .output = 3,
         .writes = input::OutputKind::Workbook,
         .run = exportPairs,
         .fewestParameters = 4},
        {.name = "-xlsx",
         .purpose = "",
         .usage = "",
         .progress = "Exporting ",
         .inputs = {1},
         .reads = kSources,
         .output = 2,
         .writes = input::OutputKind::WorkbookTemplate,
         .run = exportTemplate},
    };
}

}  // namespace vellicord::modes
