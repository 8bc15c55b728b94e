// HUF files and text tables go through the shared loader, so a file that
// -txt or -packtxt refuses is refused here with the same message; a PO file
// through the PO reader itself, since the loader gives the table it packs
// into, which mixes source texts into the translations. The file is read
// once, and its kind told from the bytes read, so that a pipe works too.
#include "check/TableInput.h"

#include <algorithm>

#include "huf/HufError.h"
#include "platform/FileSystem.h"
#include "po/Catalog.h"
#include "po/TableText.h"
#include "tables/LoadedTable.h"

namespace check {
namespace {

tables::InputKind kindOf(const std::vector<std::uint8_t>& bytes) {
    return tables::detectInputKind({bytes.data(), std::min(bytes.size(), tables::kKindProbeBytes)});
}

TableInput fromLoader(const std::vector<std::uint8_t>& bytes) {
    tables::LoadedTable loaded = tables::loadTable(bytes);
    TableInput input;
    input.kind = loaded.kind;
    input.ids = std::move(loaded.ids);
    input.texts = std::move(loaded.texts);
    input.lines = std::move(loaded.lines);
    return input;
}

TableInput fromPo(const std::vector<std::uint8_t>& bytes) {
    const po::Catalog catalog = po::readPo({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    const std::vector<po::IdEntry> entries = po::activeEntriesWithIds(catalog);
    TableInput input;
    input.kind = tables::InputKind::Po;
    for (const po::IdEntry& item : entries) {
        const po::Entry& entry = *item.entry;
        input.ids.push_back(item.id);
        input.lines.push_back(entry.msgstrLine);
        input.finished.push_back(entry.translated());
        po::appendTableText(entry.msgstr, input.texts.appendable());
        input.texts.closeText();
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

}  // namespace

TableInput readSource(const std::string& fileName) {
    const std::vector<std::uint8_t> bytes = platform::readWholeFile(fileName);
    if (kindOf(bytes) == tables::InputKind::Po) {
        throw huf::HufError("The source must be a HUF file or a text table, and \"" + fileName +
                            "\" is a PO file; give a PO file as the translation");
    }
    return fromLoader(bytes);
}

TableInput readTranslation(const std::string& fileName) {
    const std::vector<std::uint8_t> bytes = platform::readWholeFile(fileName);
    return kindOf(bytes) == tables::InputKind::Po ? fromPo(bytes) : fromLoader(bytes);
}

}  // namespace check
