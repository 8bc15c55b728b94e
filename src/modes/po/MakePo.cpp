// Pairing rules. A table as the translation: the k-th entry with an id in
// the source gets the k-th entry with that id in the translation as its
// msgstr; translation entries left over become obsolete entries, so nothing
// is lost. An older PO file as the translation (the game was updated):
// entries pair the same way by the ids in their contexts; an unchanged
// source text keeps its translation, flags and translator comments; a
// changed one keeps its translation marked fuzzy, with the text it was made
// for as the previous msgid (as `msgmerge --previous` writes it); entries
// the new source lacks stay as obsolete entries when they hold a
// translation; obsolete entries of the old file stay obsolete, or come back
// when the source has their entry again. Unlike msgmerge, which pairs by
// source text, no translation is lost when a source text is rewritten.
//
// For a file on disk, the active entries, most of the work, are written in
// runs on worker threads (ActiveEntries.h): a HUF source and a HUF
// translation stay in their files, read run by run (the partners of a run's
// entries where they lie) and decoded straight into PO strings. What else
// the file holds (header, obsolete entries, an update from an older PO
// file) goes through the writer (PoWriter.h) with the texts in UTF-16, a
// HUF file's decoded entry by entry where it is used; an entry's context is
// built in a scratch string that every entry reuses.
#include "modes/po/MakePo.h"

#include <algorithm>
#include <future>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "base/Error.h"
#include "base/FileSystem.h"
#include "input/IdPairing.h"
#include "input/TableInput.h"
#include "input/WorkbookTable.h"
#include "modes/po/ActiveEntries.h"
#include "po/Catalog.h"
#include "po/EntryFrame.h"
#include "po/PoForms.h"
#include "po/PoWriter.h"
#include "po/TableText.h"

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
// What a source must be: a PO file's msgids are no table of source texts.
void requireTableSource(input::InputKind kind) {
    if (kind == input::InputKind::Po || kind == input::InputKind::Workbook) {
        throw Error("The source is " + std::string(input::describeInputKind(kind)) +
                    "; give the game's HUF file or a text table as the source");
    }
}

// The texts of the inputs as the runs of active entries read them, and
// where the runs write to.
struct Runs {
    TableTexts source;
    std::optional<TableTexts> translation;
    std::function<void(std::string_view)> write;
    // The pairing of both sides by id, made as they were read.
    std::optional<IdPairing> pairing;
};

// A table's texts for the runs: its entries where it keeps them packed,
// else the code units it holds.
TableTexts textsOf(const input::TableInput& table) {
    return {table.entries.get(), table.entries ? nullptr : &table.texts};
}

// Two tables paired by id, where they hold different ids with both sides
// sorted side by side: the translation in two halves on threads of their
// own, as a source mostly in id order (a game's table) takes little
// sorting, while the translation may stand in any order.
IdPairing pairTables(std::span<const std::uint32_t> source, std::span<const std::uint32_t> translation) {
    if (sameIds(source, translation)) return pairSameIds(source);
    const std::size_t half = translation.size() / 2;
    std::future<SortedIds> firstHalf =
        std::async(std::launch::async, [translation, half] { return sortById(translation.first(half)); });
    std::future<SortedIds> secondHalf =
        std::async(std::launch::async, [translation, half] { return sortById(translation.subspan(half)); });
    SortedIds sourceSorted = sortById(source);
    SortedIds translationSorted = joinSorted(firstHalf.get(), secondHalf.get(), static_cast<std::uint32_t>(half));
    return pairSorted(source, std::move(sourceSorted), translation, std::move(translationSorted));
}

// Whether the partners of the source's entries lie so far apart in the
// translation's stream that reading them run by run would cost more than
// reading the stream whole: each break in their order costs a read of its
// own, of a page at least.
bool scattered(std::span<const std::uint32_t> partners, std::uint64_t streamBytes) {
    constexpr std::uint64_t kReadBytes = 4096;
    std::uint64_t breaks = 0;
    std::uint32_t previous = kNoPartner;
    for (const std::uint32_t partner : partners) {
        if (partner == kNoPartner) continue;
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
        const std::vector<std::uint32_t> ranks = idRanks(source_.ids);
        writer_.finish();
        writeActiveEntries({source_.ids, ranks, runs_.source, nullptr, {}}, runs_.write, report);
    }

    void writePairs(const input::TableInput& translation) {
        writeHeader(nullptr);
        const IdPairing pairing = runs_.pairing ? std::move(*runs_.pairing) : pairTables(source_.ids, translation.ids);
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
            entry.msgctxt = context(translation.ids[j], pairing.rankOfSecond(j), context_);
            entry.msgstr = text;
            writeObsolete(entry, translation.ids[j]);
        }
    }
    void writeUpdate(const Catalog& old) {
        writeHeader(old.header());
        const std::vector<IdEntry> active = activeEntriesWithIds(old);
        std::vector<std::uint32_t> oldIds(active.size());
        for (std::size_t j = 0; j < active.size(); ++j) oldIds[j] = active[j].id;
        const IdPairing pairing = pairById(source_.ids, oldIds);

        // Obsolete entries by context, for a source entry that has one again.
        std::unordered_map<std::string_view, const Entry*> obsolete;
        for (const Entry& entry : old.entries) {
            if (entry.obsolete && entry.msgctxt) obsolete.emplace(*entry.msgctxt, &entry);
        }
        std::unordered_set<const Entry*> revived;

        for (std::size_t i = 0; i < source_.ids.size(); ++i) {
            OutEntry entry = sourceEntry(i, pairing.firstRank[i]);
            const Entry* previous = nullptr;
            if (pairing.partnerOf(i) != kNoPartner) {
                previous = active[pairing.partnerOf(i)].entry;
            } else if (const auto found = obsolete.find(*entry.msgctxt); found != obsolete.end()) {
                previous = found->second;
                revived.insert(previous);
            }
            if (previous != nullptr) carryOver(*previous, entry.msgid.table, entry);
            writeActive(entry, source_.ids[i]);
        }

        // What the new source lacks, and what was obsolete before, in the
        // old file's order.
        std::vector<bool> activePaired(old.entries.size(), false);
        for (std::size_t j = 0; j < active.size(); ++j) {
            if (pairing.paired(j)) activePaired[static_cast<std::size_t>(active[j].entry - old.entries.data())] = true;
        }
        const Entry* const header = old.header();
        for (std::size_t k = 0; k < old.entries.size(); ++k) {
            const Entry& entry = old.entries[k];
            if (&entry == header || activePaired[k] || revived.contains(&entry)) continue;
            if (!entry.obsolete && entry.msgstr.empty()) continue;
            writeObsolete(asWritten(entry), 0);
        }
    }

    PoReport report;

private:
    OutEntry sourceEntry(std::size_t i, std::uint32_t rank) {
        const std::uint32_t id = source_.ids[i];
        OutEntry entry;
        entry.msgctxt = context(id, rank, context_);
        entry.msgid = source_.textOf(i, sourceText_);
        if (isReserved(id)) entry.extractedComments = kReservedComment;
        return entry;
    }

    // The old entry's translation on a source entry.
    void carryOver(const Entry& old, std::u16string_view sourceText, OutEntry& entry) {
        entry.translatorComments = old.translatorComments;
        entry.flags = old.flags;
        entry.msgstr = old.msgstr;
        if (old.msgstr.empty()) return;  // never fuzzy without a translation
        oldText_.resize(0);
        appendTableText(old.msgid, oldText_);
        if (std::u16string_view(oldText_.data(), oldText_.size()) == sourceText) {
            entry.fuzzy = old.fuzzy;
            if (old.fuzzy) entry.previousMsgid = old.previousMsgid;
            return;
        }
        entry.fuzzy = true;
        // A translation already fuzzy was made for its previous msgid.
        entry.previousMsgid = old.fuzzy && old.previousMsgid ? old.previousMsgid : old.msgid;
    }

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
        report.counts.add(po::stateOf(!entry.msgstr.empty(), entry.fuzzy));
        if (!entry.msgstr.empty() && !entry.fuzzy &&
            (entry.msgid.startsWithBreak() != entry.msgstr.startsWithBreak() ||
             entry.msgid.endsWithBreak() != entry.msgstr.endsWithBreak())) {
            ++report.lineBreakMismatches;
        }
        write(entry, id);
    }

    void writeObsolete(const OutEntry& entry, std::uint32_t id) {
        ++report.counts.obsolete;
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
    // Where an entry's texts are decoded when the table keeps them packed.
    input::TextReader sourceText_;
    input::TextReader translationText_;
    huf::CodeUnitBuffer oldText_;
};

bool isPo(std::span<const std::uint8_t> content) {
    return input::detectInputKind(content.first(std::min(content.size(), input::kKindProbeBytes))) ==
           input::InputKind::Po;
}

std::string_view asText(std::span<const std::uint8_t> content) {
    return {reinterpret_cast<const char*>(content.data()), content.size()};
}

PoReport write(const input::TableInput& source, std::optional<std::span<const std::uint8_t>> translation,
               const input::TableInput* translationTable, PoWriter& writer, Runs& runs) {
    requireTableSource(source.kind);
    PoMaker maker(source, writer, runs);
    if (translationTable != nullptr) {
        maker.writePairs(*translationTable);
    } else if (translation) {
        if (isPo(*translation)) {
            maker.writeUpdate(readPo(asText(*translation)));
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
    requireTableSource(input::detectInputKind(source.first(std::min(source.size(), input::kKindProbeBytes))));
    const input::TableInput sourceTable = input::loadTable(source);
    // A workbook is an older translation in PO's terms (WorkbookTable.h).
    std::string workbookPo;
    if (translation && input::isWorkbook(*translation)) {
        workbookPo = input::workbookAsPo(*translation);
        translation = std::span(reinterpret_cast<const std::uint8_t*>(workbookPo.data()), workbookPo.size());
    }
    PoFile file;
    const auto writeOut = [&file](std::string_view bytes) { file.text.append(bytes); };
    PoWriter writer(writeOut);
    Runs runs{textsOf(sourceTable), std::nullopt, writeOut, std::nullopt};
    file.report = write(sourceTable, translation, nullptr, writer, runs);
    return file;
}

PoReport makePoFileOnDisk(const std::string& sourceFile, const std::optional<std::string>& translationFile,
                          const std::string& outputFile, const std::function<void()>& sourceRead) {
    if (platform::InputFile(sourceFile).positional()) requireTableSource(input::detectFileKind(sourceFile));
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
    if (input::isWorkbook(content)) {
        const std::string workbookPo = input::workbookAsPo(content, *translationFile);
        content.assign(workbookPo.begin(), workbookPo.end());
    }
    // An older PO file's update decodes the source entry by entry where it
    // uses it; the runs read a HUF source from its file.
    const bool update = translationFile && !opened.valid() && isPo(content);
    std::optional<input::TableInput> onDisk = update ? std::nullopt : openHufOnDisk(sourceFile);
    const input::TableInput source = onDisk ? std::move(*onDisk) : input::loadTableFile(sourceFile, update);
    requireTableSource(source.kind);
    if (sourceRead) sourceRead();
    std::optional<input::TableInput> translationTable;
    std::optional<IdPairing> pairing;
    if (opened.valid()) {
        translationTable = opened.get();
        pairing = pairTables(source.ids, translationTable->ids);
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
    const PoReport report = write(source, translation, translationTable ? &*translationTable : nullptr, writer, runs);
    output.commit();
    return report;
}

}  // namespace vellicord::po
