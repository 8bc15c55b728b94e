// HUF files and text tables go through the shared loader, so a file that
// -txt or -packtxt refuses is refused here with the same message; a PO file
// through the PO reader itself, since the loader gives the table it packs
// into, which mixes source texts into the translations. The file is read
// once, and its kind told from the bytes read, so that a pipe works too.
#include "check/TableInput.h"

#include <algorithm>
#include <future>
#include <optional>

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

TableInput fromLoaded(tables::LoadedTable&& loaded) {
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

// A file on disk is told by its first bytes and a HUF file read where it
// lies; a pipe can be read only once, so it is read whole first.
TableInput readInput(const std::string& fileName, bool poAllowed) {
    std::optional<std::vector<std::uint8_t>> piped;
    tables::InputKind kind = tables::InputKind::TextTable;
    {
        platform::InputFile file(fileName);
        if (file.positional()) {
            kind = tables::detectFileKind(fileName);
        } else {
            piped = file.readAll();
            kind = kindOf(*piped);
        }
    }
    if (kind == tables::InputKind::Po) {
        if (!poAllowed) {
            throw huf::HufError("The source must be a HUF file or a text table, and \"" + fileName +
                                "\" is a PO file; give a PO file as the translation");
        }
        return fromPo(piped ? *piped : platform::readWholeFile(fileName));
    }
    return fromLoaded(piped ? tables::loadTable(*piped) : tables::loadTableFile(fileName));
}

}  // namespace

TableInput readSource(const std::string& fileName) {
    return readInput(fileName, false);
}

TableInput readTranslation(const std::string& fileName) {
    return readInput(fileName, true);
}

CheckInputs readInputs(const std::string& sourceName, const std::string& translationName,
                       const std::function<void()>& sourceRead) {
    auto translation = std::async(std::launch::async, [&translationName] { return readTranslation(translationName); });
    CheckInputs inputs{readSource(sourceName), {}};
    sourceRead();
    inputs.translation = translation.get();
    return inputs;
}

}  // namespace check
