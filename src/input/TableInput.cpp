// Each kind goes through its own module's reader: a HUF file through the
// entry stream (huf/stream/EntryStream.h), so that a file -txt refuses is
// refused here with the same message, and a piped one whole; a text table
// on disk stays open when streamed, for its lines to be read where they
// are used, and a piped one is held whole; a PO file read for its
// translations goes through the PO reader itself, since the table it packs
// into mixes source texts into the translations. The kind is told from the
// bytes read, so that a pipe works too.
#include "vellicord/input/TableInput.h"

#include <algorithm>

#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/input/JsonTable.h"
#include "vellicord/input/WorkbookInput.h"
#include "vellicord/input/WorkbookTable.h"

namespace vellicord::input {
namespace {

// What a PO file is read as: refused (a source), its translations, or the
// table it packs into.
enum class PoAs { Refused, Translations, PackedTable };

TableInput fromHuf(huf::THufFile& file) {
    TableInput table;
    table.kind = InputKind::Huf;
    table.ids = std::move(file.ids);
    table.texts = std::move(file.texts);
    return table;
}

TableInput fromText(std::span<const std::uint8_t> content, InputKind kind, std::string_view fileName = {}) {
    if (kind == InputKind::Workbook) return packTableOfWorkbook(content, fileName).table;
    if (kind == InputKind::Json) return packTableOfJson(content, fileName).table;
    const std::string_view text(reinterpret_cast<const char*>(content.data()), content.size());
    TableInput table;
    table.kind = kind;
    if (kind == InputKind::Po) {
        po::PackTable packed = po::packTableOfPo(text);
        table.ids = std::move(packed.ids);
        table.texts = std::move(packed.texts);
        table.lines = std::move(packed.lines);
        return table;
    }
    HufCsv::TextTable parsed = HufCsv::parseTextTable(text);
    table.ids = std::move(parsed.ids);
    table.texts = std::move(parsed.texts);
    return table;
}

TableInput fromTextTable(std::vector<std::uint8_t>&& bytes) {
    auto held = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    const std::string_view text(reinterpret_cast<const char*>(held->data()), held->size());
    HufCsv::checkTableContent(text);
    TableInput input;
    input.content = std::shared_ptr<const std::uint8_t[]>(held, held->data());
    input.tableLines.emplace(text);
    input.ids = input.tableLines->ids();
    return input;
}

TableInput readTextTableFile(const std::string& fileName) {
    TableInput input;
    input.file = std::make_shared<const platform::InputFile>(fileName);
    input.tableLines.emplace(*input.file);
    input.ids = input.tableLines->ids();
    return input;
}

// The container is read now, with every failure it can raise; the packed
// stream where the texts are used.
TableInput fromEntries(std::shared_ptr<huf::EntryStream> entries) {
    TableInput input;
    input.kind = InputKind::Huf;
    input.ids = entries->takeIds();
    input.entries = std::move(entries);
    return input;
}

TableInput fromPo(const std::vector<std::uint8_t>& bytes) {
    po::CheckTable read = po::checkTableOfPo({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    TableInput input;
    input.kind = InputKind::Po;
    input.ids = std::move(read.table.ids);
    input.texts = std::move(read.table.texts);
    input.lines = std::move(read.table.lines);
    input.counts = read.table.counts;
    input.finished = std::move(read.finished);
    input.msgids = std::move(read.msgids);
    return input;
}

[[noreturn]] void refuseTranslationSource(const std::string& fileName, input::InputKind kind) {
    const std::string kindName(input::describeInputKind(kind));
    throw Error("The source must be a HUF file or a text table, and \"" + fileName + "\" is " + kindName + "; give " +
                kindName + " as the translation");
}

// A pipe can be read only once, so it is read whole first and told by its
// bytes.
TableInput readPiped(const std::string& fileName, std::vector<std::uint8_t>&& bytes, PoAs poAs) {
    const input::InputKind kind =
        input::detectInputKind({bytes.data(), std::min(bytes.size(), input::kKindProbeBytes)});
    if (kind == input::InputKind::TextTable) return fromTextTable(std::move(bytes));
    if (kind == input::InputKind::Po || kind == input::InputKind::Workbook) {
        if (poAs == PoAs::Refused) refuseTranslationSource(fileName, kind);
        if (poAs == PoAs::Translations) {
            return kind == input::InputKind::Po ? fromPo(bytes) : workbookTranslation(bytes, fileName);
        }
    }
    if (kind == input::InputKind::Json && poAs == PoAs::Translations) return jsonTranslation(bytes, fileName);
    return loadTable(bytes);
}

TableInput readInput(const std::string& fileName, PoAs poAs) {
    {
        platform::InputFile file(fileName);
        if (!file.positional()) return readPiped(fileName, file.readAll(), poAs);
    }
    const input::InputKind kind = input::detectFileKind(fileName);
    if (kind == input::InputKind::TextTable) return readTextTableFile(fileName);
    if (kind == input::InputKind::Po || kind == input::InputKind::Workbook) {
        if (poAs == PoAs::Refused) refuseTranslationSource(fileName, kind);
        if (poAs == PoAs::Translations) {
            const std::vector<std::uint8_t> bytes = platform::readWholeFile(fileName);
            return kind == input::InputKind::Po ? fromPo(bytes) : workbookTranslation(bytes, fileName);
        }
        return loadTableFile(fileName);
    }
    if (kind == input::InputKind::Json) {
        if (poAs == PoAs::Translations) return jsonTranslation(platform::readWholeFile(fileName), fileName);
        return loadTableFile(fileName);
    }
    return readHufEntries(fileName, nullptr);
}

}  // namespace

void TableInput::addChecked(std::uint32_t id, std::size_t line, model::EntryState state,
                            std::u16string_view translation, std::u16string_view source) {
    ids.push_back(id);
    lines.push_back(line);
    finished.push_back(state == model::EntryState::Translated);
    texts.appendable().append(translation);
    texts.closeText();
    msgids.appendable().append(source);
    msgids.closeText();
    counts.add(state);
}

std::size_t TableInput::lineOf(std::size_t index) const {
    if (!lines.empty()) return lines[index];
    return kind == InputKind::TextTable ? index + 2 : 0;
}

std::string TableInput::placeOf(std::size_t index) const {
    const std::size_t line = lineOf(index);
    if (line == 0) return {};
    if (index < sheets.size() && sheetNames[sheets[index]] != "entries") {
        return sheetNames[sheets[index]] + ":" + std::to_string(line);
    }
    return std::to_string(line);
}

void TableInput::readAhead(TextReader& reader, std::size_t first, std::size_t end) const {
    if (first >= end) return;
    if (tableLines) reader.window.read(*tableLines, first, end);
    if (entries) readPackedAhead(reader.packed, first, end);
}

// The entries' texts, all at once.
void TableInput::readPackedAhead(TextReader::PackedWindow& window, std::size_t first, std::size_t end) const {
    window.first = first;
    window.end = end;
    window.entries.read(*entries, first, end);
    window.ranges.clear();
    for (std::size_t i = first; i < end; ++i) window.ranges.push_back(window.entries.range(i));
    window.texts.decode(entries->codes(), window.entries.bytes(), window.ranges);
}

std::u16string_view TableInput::textOf(std::size_t index, TextReader& reader) const {
    if (entries) {
        const TextReader::PackedWindow& window = reader.packed;
        if (index < window.first || index >= window.end) return entries->textOf(index, reader.bytes, reader.scratch);
        return window.texts.text(index - window.first);
    }
    if (!tableLines) return texts[index];
    if (!reader.window.holds(index)) reader.window.read(*tableLines, index, index + 1);
    reader.scratch.resize(0);
    std::string failure;
    if (!reader.window.readText(index, reader.scratch, failure)) throw Error(failure);
    return {reader.scratch.data(), reader.scratch.size()};
}

const std::optional<std::string>& TableInput::idFailure() const {
    static const std::optional<std::string> none;
    return tableLines ? tableLines->idFailure() : none;
}

TableInput loadTable(std::span<const std::uint8_t> content) {
    const InputKind kind = detectInputKind(content.first(std::min(content.size(), kKindProbeBytes)));
    if (kind == InputKind::Huf) {
        huf::MemoryStream stream;
        stream.assign(std::vector<std::uint8_t>(content.begin(), content.end()));
        huf::THufFile file;
        file.Open(stream);
        return fromHuf(file);
    }
    return fromText(content, kind);
}

TableInput loadTableFile(const std::string& fileName, bool decodeOnUse) {
    {
        // A pipe can be read only once: read it whole and detect from that.
        platform::InputFile file(fileName);
        if (!file.positional()) return loadTable(file.readAll());
    }
    const InputKind kind = detectFileKind(fileName);
    if (kind == InputKind::Huf && decodeOnUse) {
        return fromEntries(std::make_shared<huf::EntryStream>(fileName, nullptr, huf::EntryStream::Stream::InMemory));
    }
    if (kind == InputKind::Huf) {
        huf::THufFile file;
        file.OpenFromFile(fileName);
        return fromHuf(file);
    }
    return fromText(platform::readWholeFile(fileName), kind, fileName);
}

TableInput readHufEntries(const std::string& fileName, huf::CodeDecoder::FormFunction formOf) {
    return fromEntries(std::make_shared<huf::EntryStream>(fileName, formOf));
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

}  // namespace vellicord::input
