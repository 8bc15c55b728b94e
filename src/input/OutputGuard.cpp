/*
 * Decides whether a mode may overwrite its output name. refuseReplacingOtherKind first peeks at
 * the file's first bytes so that a file of the kind the mode writes passes without being read
 * whole. Otherwise holdingOfFile reads it, tells its kind by content (kindOfHead) and counts
 * entries and translations in a way that depends on the kind; a workbook is read whole only when a
 * workbook template is to be written. holdsWork and sameKind then decide whether it may be
 * replaced, and a refusal throws an Error whose advice depends on whether translations would be
 * lost, or whether the mode reads that kind so that the names may be swapped.
 */
#include "vellicord/input/OutputGuard.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "vellicord/HufCsv/IdField.h"
#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"
#include "vellicord/huf/container/EntryCount.h"
#include "vellicord/input/InputKind.h"
#include "vellicord/json/JsonReader.h"
#include "vellicord/po/EntryCount.h"
#include "vellicord/xlsx/Workbook.h"

namespace vellicord::input {
namespace {

// Lines after the header line that read as entries: an id that converts,
// then ";".
std::size_t textTableEntries(std::string_view text) {
    std::size_t entries = 0;
    bool header = true;
    while (!text.empty()) {
        // Either "\r" or "\n" ends a line, so a "\r\n" pair yields an empty line in between. A
        // last line without a line end runs to the end of the text.
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        const std::string_view line = text.substr(0, end);
        // The minimum keeps the last, unterminated line from removing past the end.
        text.remove_prefix(std::min(end + 1, text.size()));
        // std::exchange yields true only on the first pass, so exactly the first line is skipped
        // as the header.
        if (std::exchange(header, false)) continue;
        if (HufCsv::readsAsEntry(line)) ++entries;
    }
    return entries;
}

std::string describe(const Holding& holding) {
    const auto ofEntries = [&](std::string_view kind) {
        std::string text(kind);
        // A count that could not be taken, as in a damaged file, leaves only the bare kind in the
        // message.
        if (holding.entries) text += " of " + messages::counted(*holding.entries, "entry", "entries");
        return text;
    };
    switch (holding.kind) {
        case Holding::Kind::Huf:
            return ofEntries("a HUF file");
        case Holding::Kind::TextTable:
            return ofEntries("a text table");
        case Holding::Kind::Po:
            return ofEntries("a PO file") + (holding.translations > 0
                                                 ? ", " + std::to_string(holding.translations) + " of them translated"
                                                 : "");
        case Holding::Kind::Workbook:
            // A workbook is described without counts, even when workbookHolding counted it.
            return "a workbook or another zip archive";
        case Holding::Kind::Json:
            return ofEntries("a JSON file") + (holding.translations > 0
                                                   ? ", " + std::to_string(holding.translations) + " of them translated"
                                                   : "");
        case Holding::Kind::Mo:
            return "a compiled MO file";
        case Holding::Kind::Nothing:
            break;
    }
    return "nothing";
}

std::string_view describe(OutputKind kind) {
    switch (kind) {
        case OutputKind::TextTable:
            return "a text table";
        case OutputKind::Huf:
            return "a HUF file";
        case OutputKind::Po:
            return "a PO file";
        case OutputKind::PoTemplate:
            return "a PO template";
        case OutputKind::Workbook:
            return "a workbook";
        case OutputKind::WorkbookTemplate:
            // A workbook template reads the same as a workbook here. The refusal adds "without
            // translations" where that matters.
            return "a workbook";
        case OutputKind::Json:
        case OutputKind::JsonTemplate:
            return "a JSON file";
        case OutputKind::CharacterList:
            break;
    }
    return "a character list";
}

bool holdsWork(const Holding& holding) {
    // value_or(1) makes a file whose entries were not counted (a workbook, an MO file, a damaged
    // file) count as work. Only Nothing or a counted zero lets the file be replaced.
    return holding.kind != Holding::Kind::Nothing && holding.entries.value_or(1) > 0;
}

bool sameKind(const Holding& holding, OutputKind writes) {
    switch (writes) {
        case OutputKind::TextTable:
            return holding.kind == Holding::Kind::TextTable;
        case OutputKind::Huf:
            return holding.kind == Holding::Kind::Huf;
        case OutputKind::Po:
            return holding.kind == Holding::Kind::Po;
        case OutputKind::PoTemplate:
            // A template matches its own kind only when the entries were counted and none is
            // translated. A PO file with 3 translations is therefore not a PO template's kind and
            // is guarded.
            return holding.kind == Holding::Kind::Po && holding.entries && holding.translations == 0;
        case OutputKind::Workbook:
            return holding.kind == Holding::Kind::Workbook;
        case OutputKind::WorkbookTemplate:
            return holding.kind == Holding::Kind::Workbook && holding.entries && holding.translations == 0;
        case OutputKind::Json:
            return holding.kind == Holding::Kind::Json;
        case OutputKind::JsonTemplate:
            return holding.kind == Holding::Kind::Json && holding.entries && holding.translations == 0;
        case OutputKind::CharacterList:
            break;
    }
    return false;
}

// What a file's first bytes say it is: the kinds a table comes in, told
// apart as inputs are, and the files most often taken for them.
Holding::Kind kindOfHead(std::span<const std::uint8_t> head) {
    // An empty file holds nothing, so holdsWork lets it be replaced.
    if (head.empty()) return Holding::Kind::Nothing;
    // The MO test comes first, since detectInputKind would take an MO file for one of the other
    // kinds.
    if (isMoFile(head)) return Holding::Kind::Mo;
    // The probe is bounded, because holdingOfFile passes the whole content here.
    switch (detectInputKind(head.first(std::min(head.size(), kKindProbeBytes)))) {
        case InputKind::Huf:
            return Holding::Kind::Huf;
        case InputKind::Po:
            return Holding::Kind::Po;
        case InputKind::Workbook:
            return Holding::Kind::Workbook;
        case InputKind::Json:
            return Holding::Kind::Json;
        case InputKind::TextTable:
            break;
    }
    return Holding::Kind::TextTable;
}

// A JSON file's entries and translations. A damaged one fails with its
// reader's message, which leaves it as it is too.
Holding jsonHolding(std::span<const std::uint8_t> content, const std::string& fileName) {
    // readJson throws on a damaged file, and the exception leaves holdingOfFile too, so nothing is
    // written.
    const model::Translation read = json::readJson(content, fileName);
    const auto translated =
        static_cast<std::size_t>(std::count_if(read.entries.begin(), read.entries.end(), [](const model::Entry& entry) {
            // Removed entries are left out of the translations but are still counted among the
            // entries.
            return !entry.removed && entry.state() == model::EntryState::Translated;
        }));
    return {Holding::Kind::Json, read.entries.size(), translated};
}

// Whether the mode reads files of the kind the output holds: then the two
// names are most likely swapped.
bool readsKindOf(std::span<const InputKind> reads, Holding::Kind held) {
    // Only the five table kinds can match; Mo and Nothing never do.
    return std::any_of(reads.begin(), reads.end(), [held](InputKind kind) {
        return (kind == InputKind::Huf && held == Holding::Kind::Huf) ||
               (kind == InputKind::TextTable && held == Holding::Kind::TextTable) ||
               (kind == InputKind::Po && held == Holding::Kind::Po) ||
               (kind == InputKind::Workbook && held == Holding::Kind::Workbook) ||
               (kind == InputKind::Json && held == Holding::Kind::Json);
    });
}

// "german.po" -> "german-new.po"
std::string newName(std::string_view name) {
    const std::string_view stem = platform::withoutExtension(name);
    // The stem keeps everything before the extension: "german.po" has the stem "german" and gives
    // "german-new.po".
    return std::string(stem) + "-new" + std::string(name.substr(stem.size()));
}

// A workbook read whole, for its rows with a translation: what a workbook
// without translations would throw away. A workbook that cannot be read is
// refused with the reader's reason, as that is all that can be said of what
// it holds.
Holding workbookHolding(const std::string& fileName) {
    const xlsx::ReadWorkbook book = xlsx::readWorkbook(platform::readWholeFile(fileName), fileName);
    // Entries counts the active rows only, while translations also counts removed rows. A
    // non-empty translation counts whatever its state, unlike in the JSON count.
    Holding holding{Holding::Kind::Workbook, book.entries.size(), 0};
    for (const auto* rows : {&book.entries, &book.removed}) {
        for (const xlsx::ReadRow& read : *rows) holding.translations += read.row.translation.empty() ? 0u : 1u;
    }
    return holding;
}

bool isTemplate(OutputKind kind) {
    return kind == OutputKind::PoTemplate || kind == OutputKind::WorkbookTemplate || kind == OutputKind::JsonTemplate;
}

}  // namespace

std::optional<InputKind> kindNamedBy(std::string_view fileName) {
    std::string extension(fileName.substr(platform::withoutExtension(fileName).size()));
    // Only ASCII letters are lowered, so ".XLSX" and ".Po" match.
    for (char& c : extension) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    if (extension == ".xlsx") return InputKind::Workbook;
    if (extension == ".po" || extension == ".pot") return InputKind::Po;
    if (extension == ".json") return InputKind::Json;
    return std::nullopt;
}

bool writesKind(OutputKind writes, InputKind kind) {
    switch (writes) {
        case OutputKind::TextTable:
            return kind == InputKind::TextTable;
        case OutputKind::Huf:
            return kind == InputKind::Huf;
        case OutputKind::Po:
        case OutputKind::PoTemplate:
            return kind == InputKind::Po;
        case OutputKind::Workbook:
        case OutputKind::WorkbookTemplate:
            return kind == InputKind::Workbook;
        case OutputKind::Json:
        case OutputKind::JsonTemplate:
            return kind == InputKind::Json;
        case OutputKind::CharacterList:
            break;
    }
    return false;
}

Holding holdingOfFile(const std::string& fileName) {
    const auto content = platform::peekFile(fileName, std::numeric_limits<std::size_t>::max());
    // A name that cannot be read yields the default Nothing, which may be replaced.
    if (!content) return {};
    const std::string_view text(reinterpret_cast<const char*>(content->data()), content->size());
    switch (const Holding::Kind kind = kindOfHead(*content)) {
        case Holding::Kind::Huf:
            // The HUF count is the one its header states; the stream is not walked.
            return {kind, huf::statedEntryCount(*content), 0};
        case Holding::Kind::Po: {
            const po::EntryCount count = po::countEntries(text);
            return {kind, count.entries, count.translations};
        }
        case Holding::Kind::Json:
            return jsonHolding(*content, fileName);
        case Holding::Kind::TextTable:
            break;
        case Holding::Kind::Nothing:
        case Holding::Kind::Workbook:
        case Holding::Kind::Mo:
            // Kinds that are not counted here keep entries empty, so holdsWork treats a workbook
            // or an MO file as work.
            return {kind, std::nullopt, 0};
    }
    const std::size_t entries = textTableEntries(text);
    // A text table with no entry lines (empty, prose, or a header alone) holds nothing to lose.
    if (entries == 0) return {};
    return {Holding::Kind::TextTable, entries, 0};
}

void refuseReplacingOtherKind(const std::string& outputName, OutputKind writes, std::span<const InputKind> reads,
                              std::string_view modeUsage, const std::vector<std::string>& parameters) {
    // A file of the kind the mode writes is replaced as always: its first
    // bytes tell, and a large one is not read whole only to be replaced.
    const auto head = platform::peekFile(outputName, kKindProbeBytes);
    // An unreadable name or a file of the written kind passes on its head alone. A template still
    // goes on, since sameKind needs counts to accept it.
    if (!head || sameKind({kindOfHead(*head), std::nullopt, 0}, writes)) return;
    Holding holding = holdingOfFile(outputName);
    // Only a workbook template needs the workbook's translations. For plain Workbook output the
    // check above has already passed it, and for any other output an uncounted workbook is refused
    // anyway.
    if (writes == OutputKind::WorkbookTemplate && holding.kind == Holding::Kind::Workbook) {
        holding = workbookHolding(outputName);
    }
    if (!holdsWork(holding) || sameKind(holding, writes)) return;
    // The update with its output name forgotten (-po en-v2.huf german.po):
    // the template would throw away the translations the update was for.
    if (isTemplate(writes) && holding.translations > 0 && sameKind({holding.kind, holding.entries, 0}, writes)) {
        throw Error(outputName + " holds " + messages::counted(holding.translations, "translation", "translations") +
                    "; " + std::string(describe(writes)) +
                    (writes == OutputKind::PoTemplate ? "" : " without translations") +
                    " would replace them. To carry them over to the new source, give the new file another name: "
                    "vellicord " +
                    parameters[0] + " " + parameters[1] + " " + outputName + " " + newName(outputName));
    }
    const std::string held = outputName + " holds " + describe(holding) + "; " + std::string(describe(writes)) +
                             " would replace it. Nothing was written: ";
    // The output holds a kind the mode reads, so the names were most likely given in the wrong
    // order.
    if (readsKindOf(reads, holding.kind)) {
        throw Error(held + "the parameters may be swapped (" + std::string(modeUsage) + ")");
    }
    throw Error(held + "give the output file's name last (" + std::string(modeUsage) + ") or another name");
}

}  // namespace vellicord::input
