// A HUF file on disk goes through the shared loader with its texts decoded
// on use, and a piped one through the loader whole, so that a file -txt
// refuses is refused here with the same message; a text table is read whole
// into memory that is never zero-filled (the kernel's fresh pages are zero
// already) and its lines found; a PO file goes through the PO reader
// itself, since the loader gives the table it packs into, which mixes
// source texts into the translations. The kind is told from the bytes
// read, so that a pipe works too.
#include "check/TableInput.h"

#include <algorithm>

#include "huf/HufError.h"
#include "platform/FileSystem.h"
#include "platform/HugePages.h"
#include "po/Catalog.h"
#include "po/TableText.h"

namespace check {
namespace {

// What a PO file is read as: refused (a source), its translations, or the
// table it packs into.
enum class PoAs { Refused, Translations, PackedTable };

TableInput fromLoaded(tables::LoadedTable&& loaded) {
    TableInput input;
    input.kind = loaded.kind;
    input.ids = std::move(loaded.ids);
    input.held = std::move(loaded);
    return input;
}

TableInput fromTextTable(std::shared_ptr<const std::uint8_t[]> content, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(content.get()), size);
    HufCsv::checkTableContent(text);
    TableInput input;
    input.kind = tables::InputKind::TextTable;
    input.content = std::move(content);
    input.lines.emplace(text);
    input.ids = input.lines->ids();
    return input;
}

TableInput fromTextTable(std::vector<std::uint8_t>&& bytes) {
    const std::size_t size = bytes.size();
    auto held = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    return fromTextTable(std::shared_ptr<const std::uint8_t[]>(held, held->data()), size);
}

TableInput readTextTableFile(const platform::InputFile& file) {
    const auto size = static_cast<std::size_t>(file.size());
    std::shared_ptr<std::uint8_t[]> content(new std::uint8_t[size]);
    platform::preferHugePages(content.get(), size);
    file.readAt(0, {content.get(), size});
    return fromTextTable(std::move(content), size);
}

TableInput fromPo(const std::vector<std::uint8_t>& bytes) {
    const po::Catalog catalog = po::readPo({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    const std::vector<po::IdEntry> entries = po::activeEntriesWithIds(catalog);
    TableInput input;
    input.kind = tables::InputKind::Po;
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
    throw huf::HufError("The source must be a HUF file or a text table, and \"" + fileName +
                        "\" is a PO file; give a PO file as the translation");
}

// A pipe can be read only once, so it is read whole first and told by its
// bytes.
TableInput readPiped(const std::string& fileName, std::vector<std::uint8_t>&& bytes, PoAs poAs) {
    const tables::InputKind kind =
        tables::detectInputKind({bytes.data(), std::min(bytes.size(), tables::kKindProbeBytes)});
    if (kind == tables::InputKind::TextTable) return fromTextTable(std::move(bytes));
    if (kind == tables::InputKind::Po) {
        if (poAs == PoAs::Refused) refusePoSource(fileName);
        if (poAs == PoAs::Translations) return fromPo(bytes);
    }
    return fromLoaded(tables::loadTable(bytes));
}

TableInput readInput(const std::string& fileName, PoAs poAs) {
    tables::InputKind kind = tables::InputKind::TextTable;
    {
        platform::InputFile file(fileName);
        if (!file.positional()) return readPiped(fileName, file.readAll(), poAs);
        kind = tables::detectFileKind(fileName);
        if (kind == tables::InputKind::TextTable) return readTextTableFile(file);
    }
    if (kind == tables::InputKind::Po) {
        if (poAs == PoAs::Refused) refusePoSource(fileName);
        if (poAs == PoAs::Translations) return fromPo(platform::readWholeFile(fileName));
        return fromLoaded(tables::loadTableFile(fileName));
    }
    return fromLoaded(tables::loadTableFile(fileName, true));
}

}  // namespace

std::size_t TableInput::lineOf(std::size_t index) const {
    if (!held.lines.empty()) return held.lines[index];
    return kind == tables::InputKind::TextTable ? index + 2 : 0;
}

std::u16string_view TableInput::textOf(std::size_t index, huf::CodeUnitBuffer& scratch) const {
    if (!lines) return held.textOf(index, scratch);
    scratch.resize(0);
    std::string failure;
    if (!lines->readText(index, scratch, failure)) throw huf::HufError(failure);
    return {scratch.data(), scratch.size()};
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

}  // namespace check
