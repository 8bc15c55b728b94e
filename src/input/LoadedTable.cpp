// The file form reads a HUF file through OpenFromFile, which reads it where
// it lies, and any other kind whole, as its reader needs it anyway. A HUF
// file whose texts are decoded on use holds only its packed stream: a large
// table's texts are several times its size, and whoever uses each text once
// can decode it on several threads.
#include "input/LoadedTable.h"

#include <algorithm>
#include <string_view>

#include "HufCsv/HufCsv.h"
#include "base/FileSystem.h"
#include "po/Catalog.h"
#include "po/PackTable.h"

namespace vellicord::input {
namespace {

LoadedTable fromHuf(huf::THufFile& file) {
    LoadedTable table;
    table.kind = InputKind::Huf;
    table.ids = std::move(file.ids);
    table.texts = std::move(file.texts);
    table.lines.assign(table.ids.size(), 0);
    return table;
}

LoadedTable fromText(std::span<const std::uint8_t> content, InputKind kind) {
    const std::string_view text(reinterpret_cast<const char*>(content.data()), content.size());
    LoadedTable table;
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
    table.lines.resize(table.ids.size());
    for (std::size_t i = 0; i < table.lines.size(); ++i) table.lines[i] = i + 2;
    return table;
}

}  // namespace

LoadedTable loadTable(std::span<const std::uint8_t> content) {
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

LoadedTable loadTableFile(const std::string& fileName, bool decodeOnUse) {
    {
        // A pipe can be read only once: read it whole and detect from that.
        platform::InputFile file(fileName);
        if (!file.positional()) return loadTable(file.readAll());
    }
    const InputKind kind = detectFileKind(fileName);
    if (kind == InputKind::Huf && decodeOnUse) {
        LoadedTable table;
        table.kind = InputKind::Huf;
        table.undecoded =
            std::make_shared<const huf::EntryStream>(fileName, nullptr, huf::EntryStream::Stream::InMemory);
        table.ids = table.undecoded->ids();
        table.lines.assign(table.ids.size(), 0);
        return table;
    }
    if (kind == InputKind::Huf) {
        huf::THufFile file;
        file.OpenFromFile(fileName);
        return fromHuf(file);
    }
    return fromText(platform::readWholeFile(fileName), kind);
}

}  // namespace vellicord::input
