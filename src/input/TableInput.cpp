// A HUF file on disk goes through the shared loader with its texts decoded
// on use, and a piped one through the loader whole, so that a file -txt
// refuses is refused here with the same message; a text table on disk stays
// open, for its lines to be read where they are used, and a piped one is
// held whole; a PO file goes through the PO reader
// itself, since the loader gives the table it packs into, which mixes
// source texts into the translations. The kind is told from the bytes
// read, so that a pipe works too.
#include "input/TableInput.h"

#include <algorithm>

#include "base/Error.h"
#include "base/FileSystem.h"
#include "po/Catalog.h"
#include "po/TableText.h"

namespace vellicord::check {
namespace {

// What a PO file is read as: refused (a source), its translations, or the
// table it packs into.
enum class PoAs { Refused, Translations, PackedTable };

TableInput fromLoaded(input::LoadedTable&& loaded) {
    TableInput input;
    input.kind = loaded.kind;
    input.ids = std::move(loaded.ids);
    input.held = std::move(loaded);
    return input;
}

TableInput fromTextTable(std::vector<std::uint8_t>&& bytes) {
    auto held = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    const std::string_view text(reinterpret_cast<const char*>(held->data()), held->size());
    HufCsv::checkTableContent(text);
    TableInput input;
    input.content = std::shared_ptr<const std::uint8_t[]>(held, held->data());
    input.lines.emplace(text);
    input.ids = input.lines->ids();
    return input;
}

TableInput readTextTableFile(const std::string& fileName) {
    TableInput input;
    input.file = std::make_shared<const platform::InputFile>(fileName);
    input.lines.emplace(*input.file);
    input.ids = input.lines->ids();
    return input;
}

// The container is read now, with every failure it can raise; the packed
// stream is read block by block where it is used.
TableInput readHufFile(const std::string& fileName) {
    TableInput input;
    input.kind = input::InputKind::Huf;
    input.entries = std::make_shared<const huf::EntryStream>(fileName, nullptr);
    input.ids = input.entries->ids();
    return input;
}

TableInput fromPo(const std::vector<std::uint8_t>& bytes) {
    const po::Catalog catalog = po::readPo({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    const std::vector<po::IdEntry> entries = po::activeEntriesWithIds(catalog);
    TableInput input;
    input.kind = input::InputKind::Po;
    for (const po::IdEntry& item : entries) {
        const po::Entry& entry = *item.entry;
        input.ids.push_back(item.id);
        input.held.lines.push_back(entry.msgstrLine);
        input.finished.push_back(entry.translated());
        po::appendTableText(entry.msgstr, input.held.texts.appendable());
        input.held.texts.closeText();
        po::appendTableText(entry.msgid, input.msgids.appendable());
        input.msgids.closeText();
        if (entry.translated()) {
            ++input.counts.translated;
        } else if (entry.fuzzy && !entry.msgstr.empty()) {
            ++input.counts.fuzzy;
        } else {
            ++input.counts.untranslated;
        }
    }
    input.counts.obsolete = static_cast<std::size_t>(std::count_if(
        catalog.entries.begin(), catalog.entries.end(), [](const po::Entry& entry) { return entry.obsolete; }));
    return input;
}

[[noreturn]] void refusePoSource(const std::string& fileName) {
    throw Error("The source must be a HUF file or a text table, and \"" + fileName +
                "\" is a PO file; give a PO file as the translation");
}

// A pipe can be read only once, so it is read whole first and told by its
// bytes.
TableInput readPiped(const std::string& fileName, std::vector<std::uint8_t>&& bytes, PoAs poAs) {
    const input::InputKind kind =
        input::detectInputKind({bytes.data(), std::min(bytes.size(), input::kKindProbeBytes)});
    if (kind == input::InputKind::TextTable) return fromTextTable(std::move(bytes));
    if (kind == input::InputKind::Po) {
        if (poAs == PoAs::Refused) refusePoSource(fileName);
        if (poAs == PoAs::Translations) return fromPo(bytes);
    }
    return fromLoaded(input::loadTable(bytes));
}

TableInput readInput(const std::string& fileName, PoAs poAs) {
    {
        platform::InputFile file(fileName);
        if (!file.positional()) return readPiped(fileName, file.readAll(), poAs);
    }
    const input::InputKind kind = input::detectFileKind(fileName);
    if (kind == input::InputKind::TextTable) return readTextTableFile(fileName);
    if (kind == input::InputKind::Po) {
        if (poAs == PoAs::Refused) refusePoSource(fileName);
        if (poAs == PoAs::Translations) return fromPo(platform::readWholeFile(fileName));
        return fromLoaded(input::loadTableFile(fileName));
    }
    return readHufFile(fileName);
}

}  // namespace

std::size_t TableInput::lineOf(std::size_t index) const {
    if (!held.lines.empty()) return held.lines[index];
    return kind == input::InputKind::TextTable ? index + 2 : 0;
}

void TableInput::readAhead(TextReader& reader, std::size_t first, std::size_t end) const {
    if (first >= end) return;
    if (lines) reader.window.read(*lines, first, end);
    if (entries) readPackedAhead(reader.packed, first, end);
}

// The entries' texts, all at once.
void TableInput::readPackedAhead(TextReader::PackedWindow& window, std::size_t first, std::size_t end) const {
    window.first = first;
    window.end = end;
    window.entries.read(*entries, first, end);
    window.texts.decode(entries->codes(), window.entries.bytes(), window.entries.ranges());
}

std::u16string_view TableInput::textOf(std::size_t index, TextReader& reader) const {
    if (entries) {
        TextReader::PackedWindow& window = reader.packed;
        if (index < window.first || index >= window.end) readPackedAhead(window, index, index + 1);
        return window.texts.text(index - window.first);
    }
    if (!lines) return held.textOf(index, reader.scratch);
    if (!reader.window.holds(index)) reader.window.read(*lines, index, index + 1);
    reader.scratch.resize(0);
    std::string failure;
    if (!reader.window.readText(index, reader.scratch, failure)) throw Error(failure);
    return {reader.scratch.data(), reader.scratch.size()};
}

const std::optional<std::string>& TableInput::idFailure() const {
    static const std::optional<std::string> none;
    return lines ? lines->idFailure() : none;
}

TableInput readSource(const std::string& fileName) {
    return readInput(fileName, PoAs::Refused);
}

TableInput readTranslation(const std::string& fileName) {
    return readInput(fileName, PoAs::Translations);
}

TableInput readTable(const std::string& fileName) {
    return readInput(fileName, PoAs::PackedTable);
}

}  // namespace vellicord::check
