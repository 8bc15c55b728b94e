// The rules are the model's (model/Merge.h, model/SourceChange.h): pairing
// by id and k, a changed source marked fuzzy beside the text it was made
// for (as `msgmerge --previous` writes it), entries the new source lacks
// kept as obsolete entries, obsolete ones brought back. A table as the
// translation pairs in runs (below); a workbook goes through the model's
// merge itself. An older PO file keeps its own road, which the model's
// entries cannot carry whole: its header, its flags and comments of every
// kind, and obsolete entries of other tools' files are written back as
// they were, while each pair is decided by the model's carry-over rule.
//
// For a file on disk, the active entries, most of the work, are written in
// runs on worker threads (ActiveEntries.h): a HUF source and a HUF
// translation stay in their files, read run by run (the partners of a run's
// entries where they lie) and decoded straight into PO strings. What else
// the file holds (header, obsolete entries, an update from an older PO
// file) goes through the writer (PoWriter.h) with the texts in UTF-16, a
// HUF file's decoded entry by entry where it is used; an entry's context is
// built in a scratch string that every entry reuses.
#include "vellicord/modes/po/MakePo.h"

#include <algorithm>
#include <future>
#include <memory>

#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/input/EarlierTranslation.h"
#include "vellicord/input/TableInput.h"
#include "vellicord/model/Context.h"
#include "vellicord/model/IdPairing.h"
#include "vellicord/model/Merge.h"
#include "vellicord/modes/po/ActiveEntries.h"
#include "vellicord/po/Catalog.h"
#include "vellicord/po/CatalogEntries.h"
#include "vellicord/po/EntryFrame.h"
#include "vellicord/po/PoForms.h"
#include "vellicord/po/PoWriter.h"
#include "vellicord/po/TableText.h"

namespace vellicord::po {
namespace {

constexpr std::string_view kHeaderComment =
    "The game's text table for translation, made by Vellicord.\n"
    "Each msgctxt holds its entry's id: leave it as it is, translate msgstr.";
constexpr std::string_view kHeader =
    "Project-Id-Version: game text table\n"
    "MIME-Version: 1.0\n"
    "Content-Type: text/plain; charset=UTF-8\n"
    "Content-Transfer-Encoding: 8bit\n"
    "X-Generator: Vellicord " VELLICORD_VERSION "\n";

// The texts of the inputs as the runs of active entries read them, and
// where the runs write to.
struct Runs {
    TableTexts source;
    std::optional<TableTexts> translation;
    std::function<void(std::string_view)> write;
    // The pairing of both sides by id, made as they were read.
    std::optional<model::IdPairing> pairing;
};

// A table's texts for the runs: its entries where it keeps them packed,
// else the code units it holds.
TableTexts textsOf(const input::TableInput& table) {
    return {table.entries.get(), table.entries ? nullptr : &table.texts};
}

// Whether the partners of the source's entries lie so far apart in the
// translation's stream that reading them run by run would cost more than
// reading the stream whole: each break in their order costs a read of its
// own, of a page at least.
bool scattered(std::span<const std::uint32_t> partners, std::uint64_t streamBytes) {
    constexpr std::uint64_t kReadBytes = 4096;
    std::uint64_t breaks = 0;
    std::uint32_t previous = model::kNoPartner;
    for (const std::uint32_t partner : partners) {
        if (partner == model::kNoPartner) continue;
        if (partner != previous + 1) ++breaks;
        previous = partner;
    }
    return breaks * kReadBytes > streamBytes;
}

class PoMaker {
public:
    PoMaker(const input::TableInput& source, PoWriter& writer, Runs& runs)
        : source_(source), writer_(writer), runs_(runs) {
        report.entries = source.ids.size();
    }

    void writeTemplate() {
        writeHeader(nullptr);
        const std::vector<std::uint32_t> ranks = model::idRanks(source_.ids);
        writer_.finish();
        writeActiveEntries({source_.ids, ranks, runs_.source, nullptr, {}}, runs_.write, report);
    }

    void writePairs(const input::TableInput& translation) {
        writeHeader(nullptr);
        const model::IdPairing pairing =
            runs_.pairing ? std::move(*runs_.pairing) : model::pairTables(source_.ids, translation.ids);
        const TableTexts translationTexts = textsOf(translation);
        writer_.finish();
        writeActiveEntries({source_.ids, pairing.firstRank, runs_.source, &translationTexts, pairing.partnerOfFirst},
                           runs_.write, report);
        for (std::size_t j = 0; j < translation.ids.size(); ++j) {
            if (pairing.paired(j)) continue;
            const std::u16string_view text = translation.textOf(j, translationText_);
            if (text.empty()) {
                ++report.emptyUnpaired;
                continue;
            }
            OutEntry entry;
            entry.obsolete = true;
            entry.msgctxt = model::context(translation.ids[j], pairing.rankOfSecond(j), context_);
            entry.msgstr = text;
            writeObsolete(entry, translation.ids[j]);
        }
    }
    // An earlier translation through the model's merge. An older PO file
    // keeps its header, and what the new source lacks, with the obsolete
    // entries of other tools' files, is written as it was, in its order.
    void writeMerged(const model::Translation& earlier, const Catalog* old = nullptr) {
        writeHeader(old != nullptr ? old->header() : nullptr);
        const model::SourceTable table{source_.ids, [this](std::size_t i) { return source_.textOf(i, sourceText_); }};
        model::Merge merge(table, &earlier);
        for (std::size_t i = 0; i < source_.ids.size(); ++i) {
            const model::Entry& entry = merge.entry(i);
            writeActive(outEntryOf(entry, scratch_), entry.id);
        }
        report.emptyUnpaired = merge.emptyUnpaired();
        report.unread = earlier.unread;
        if (old == nullptr) {
            for (const model::Entry& entry : merge.removed()) writeObsolete(outEntryOf(entry, scratch_), entry.id);
            return;
        }
        auto removed = merge.removed().begin();
        for (std::size_t k = 0; k < old->entries.size(); ++k) {
            const Entry& entry = old->entries[k];
            if (removed != merge.removed().end() && removed->origin == k) {
                ++removed;
            } else if (!entry.obsolete || removedName(entry)) {
                continue;
            }
            writeObsolete(asWritten(entry), 0);
        }
    }

    PoReport report;

private:
    static OutEntry asWritten(const Entry& old) {
        OutEntry entry = asOutEntry(old);
        entry.obsolete = true;
        return entry;
    }

    void writeHeader(const Entry* old) {
        OutEntry header;
        if (old != nullptr) {
            header = asWritten(*old);
            header.obsolete = false;
        } else {
            header.translatorComments = kHeaderComment;
            header.msgstr = kHeader;
        }
        write(header, 0);
    }

    void writeActive(const OutEntry& entry, std::uint32_t id) {
        report.counts.add(model::stateOf(!entry.msgstr.empty(), entry.fuzzy));
        if (!entry.msgstr.empty() && !entry.fuzzy &&
            (entry.msgid.startsWithBreak() != entry.msgstr.startsWithBreak() ||
             entry.msgid.endsWithBreak() != entry.msgstr.endsWithBreak())) {
            ++report.lineBreakMismatches;
        }
        write(entry, id);
    }

    void writeObsolete(const OutEntry& entry, std::uint32_t id) {
        ++report.counts.removed;
        write(entry, id);
    }

    // Only a table's text can hold a lone surrogate; a PO string is UTF-8.
    void write(const OutEntry& entry, std::uint32_t id) {
        if (writer_.write(entry)) return;
        for (const OutText* text : {&entry.msgid, &entry.msgstr}) {
            const std::size_t lone = findLoneSurrogate(text->table);
            if (lone != std::u16string_view::npos) throw Error(loneSurrogateMessage(id, text->table[lone]));
        }
    }

    const input::TableInput& source_;
    PoWriter& writer_;
    Runs& runs_;
    std::string context_;
    EntryScratch scratch_;
    // Where an entry's texts are decoded when the table keeps them packed.
    input::TextReader sourceText_;
    input::TextReader translationText_;
};

input::InputKind kindOf(std::span<const std::uint8_t> content) {
    return input::detectInputKind(content.first(std::min(content.size(), input::kKindProbeBytes)));
}

// A translation that keeps the source each text was made for, which the
// update rules compare with the source now.
bool holdsSources(std::span<const std::uint8_t> content) {
    const input::InputKind kind = kindOf(content);
    return kind == input::InputKind::Po || kind == input::InputKind::Workbook || kind == input::InputKind::Json;
}

std::string_view asText(std::span<const std::uint8_t> content) {
    return {reinterpret_cast<const char*>(content.data()), content.size()};
}

PoReport write(const input::TableInput& source, std::optional<std::span<const std::uint8_t>> translation,
               std::string_view translationName, const input::TableInput* translationTable, PoWriter& writer,
               Runs& runs) {
    input::requireTableSource(source.kind);
    PoMaker maker(source, writer, runs);
    if (translationTable != nullptr) {
        maker.writePairs(*translationTable);
    } else if (translation) {
        if (kindOf(*translation) == input::InputKind::Po) {
            const Catalog old = readPo(asText(*translation));
            maker.writeMerged(translationOf(old), &old);
        } else if (holdsSources(*translation)) {
            maker.writeMerged(input::readEarlierTranslation(*translation, translationName));
        } else {
            maker.writePairs(input::loadTable(*translation));
        }
    } else {
        maker.writeTemplate();
    }
    writer.finish();
    return maker.report;
}

// A HUF file on disk, opened for the runs: its packed stream stays in the
// file, read run by run, and its entries' texts are decoded straight into
// PO strings. Nothing for any other input.
std::optional<input::TableInput> openHufOnDisk(const std::string& fileName) {
    if (!platform::InputFile(fileName).positional() || input::detectFileKind(fileName) != input::InputKind::Huf) {
        return std::nullopt;
    }
    return input::readHufEntries(fileName, writePoCodeForm);
}

}  // namespace

PoFile makePoFile(std::span<const std::uint8_t> source, std::optional<std::span<const std::uint8_t>> translation) {
    input::requireTableSource(input::detectInputKind(source.first(std::min(source.size(), input::kKindProbeBytes))));
    const input::TableInput sourceTable = input::loadTable(source);
    PoFile file;
    const auto writeOut = [&file](std::string_view bytes) { file.text.append(bytes); };
    PoWriter writer(writeOut);
    Runs runs{textsOf(sourceTable), std::nullopt, writeOut, std::nullopt};
    file.report = write(sourceTable, translation, {}, nullptr, writer, runs);
    return file;
}

PoReport makePoFileOnDisk(const std::string& sourceFile, const std::optional<std::string>& translationFile,
                          const std::string& outputFile, const std::function<void()>& sourceRead) {
    if (platform::InputFile(sourceFile).positional()) input::requireTableSource(input::detectFileKind(sourceFile));
    // A HUF translation is opened on a thread of its own while the source
    // is; any other translation is read whole, as its reader needs it.
    std::future<std::optional<input::TableInput>> opened;
    std::vector<std::uint8_t> content;
    if (translationFile) {
        platform::InputFile file(*translationFile);
        if (!file.positional()) {
            content = file.readAll();  // a pipe is read once, whole
        } else if (input::detectFileKind(*translationFile) == input::InputKind::Huf) {
            opened = std::async(std::launch::async, [&translationFile] { return openHufOnDisk(*translationFile); });
        } else {
            content = file.readAll();
        }
    }
    // An update from a translation that keeps its sources decodes the
    // source entry by entry where it uses it; the runs read a HUF source
    // from its file.
    const bool update = translationFile && !opened.valid() && holdsSources(content);
    std::optional<input::TableInput> onDisk = update ? std::nullopt : openHufOnDisk(sourceFile);
    const input::TableInput source = onDisk ? std::move(*onDisk) : input::loadTableFile(sourceFile, update);
    input::requireTableSource(source.kind);
    if (sourceRead) sourceRead();
    std::optional<input::TableInput> translationTable;
    std::optional<model::IdPairing> pairing;
    if (opened.valid()) {
        translationTable = opened.get();
        pairing = model::pairTables(source.ids, translationTable->ids);
        if (scattered(pairing->partnerOfFirst, translationTable->entries->streamSize())) {
            translationTable->entries->readWhole();
        }
    } else if (translationFile && !update) {
        translationTable = input::loadTable(content);
    }

    platform::ReplacementFile output(outputFile);
    const auto writeOut = [&output](std::string_view bytes) {
        output.write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    };
    PoWriter writer(writeOut);
    std::optional<std::span<const std::uint8_t>> translation;
    if (update) translation = std::span<const std::uint8_t>(content);
    Runs runs{textsOf(source), std::nullopt, writeOut, std::move(pairing)};
    const PoReport report =
        write(source, translation, translationFile ? std::string_view(*translationFile) : std::string_view(),
              translationTable ? &*translationTable : nullptr, writer, runs);
    output.commit();
    return report;
}

}  // namespace vellicord::po
