#include "input/OutputGuard.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "HufCsv/IdField.h"
#include "base/Error.h"
#include "base/FileSystem.h"
#include "base/Messages.h"
#include "huf/container/EntryCount.h"
#include "input/InputKind.h"
#include "po/EntryCount.h"

namespace vellicord::input {
namespace {

// Lines after the header line that read as entries: an id that converts,
// then ";".
std::size_t textTableEntries(std::string_view text) {
    std::size_t entries = 0;
    bool header = true;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (std::exchange(header, false)) continue;
        if (HufCsv::readsAsEntry(line)) ++entries;
    }
    return entries;
}

std::string describe(const Holding& holding) {
    const auto ofEntries = [&](std::string_view kind) {
        std::string text(kind);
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
            return "a workbook or another zip archive";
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
        case OutputKind::CharacterList:
            break;
    }
    return "a character list";
}

bool holdsWork(const Holding& holding) {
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
            return holding.kind == Holding::Kind::Po && holding.entries && holding.translations == 0;
        case OutputKind::Workbook:
            return holding.kind == Holding::Kind::Workbook;
        case OutputKind::CharacterList:
            break;
    }
    return false;
}

// "german.po" -> "german-new.po"
std::string newName(std::string_view name) {
    const std::size_t dot = name.find_last_of('.');
    const std::size_t separator = name.find_last_of(platform::directorySeparators());
    if (dot == std::string_view::npos || dot == 0 || (separator != std::string_view::npos && dot < separator)) {
        return std::string(name) + "-new";
    }
    return std::string(name.substr(0, dot)) + "-new" + std::string(name.substr(dot));
}

}  // namespace

Holding holdingOfFile(const std::string& fileName) {
    const auto content = platform::peekFile(fileName, std::numeric_limits<std::size_t>::max());
    if (!content || content->empty()) return {};
    if (isZipFile(*content)) return {Holding::Kind::Workbook, std::nullopt, 0};
    if (isMoFile(*content)) return {Holding::Kind::Mo, std::nullopt, 0};
    const std::string_view text(reinterpret_cast<const char*>(content->data()), content->size());
    switch (detectInputKind(*content)) {
        case InputKind::Huf:
            return {Holding::Kind::Huf, huf::statedEntryCount(*content), 0};
        case InputKind::Po: {
            const po::EntryCount count = po::countEntries(text);
            return {Holding::Kind::Po, count.entries, count.translations};
        }
        case InputKind::Workbook:  // told apart above, with any other zip
        case InputKind::TextTable:
            break;
    }
    const std::size_t entries = textTableEntries(text);
    if (entries == 0) return {};
    return {Holding::Kind::TextTable, entries, 0};
}

void refuseReplacingOtherKind(const std::string& outputName, OutputKind writes, std::span<const InputKind> reads,
                              std::string_view modeUsage, const std::vector<std::string>& parameters) {
    const Holding holding = holdingOfFile(outputName);
    if (!holdsWork(holding) || sameKind(holding, writes)) return;
    const bool readable = std::any_of(reads.begin(), reads.end(), [&](InputKind kind) {
        return (kind == InputKind::Huf && holding.kind == Holding::Kind::Huf) ||
               (kind == InputKind::TextTable && holding.kind == Holding::Kind::TextTable) ||
               (kind == InputKind::Po && holding.kind == Holding::Kind::Po) ||
               (kind == InputKind::Workbook && holding.kind == Holding::Kind::Workbook);
    });
    if (writes == OutputKind::PoTemplate && holding.kind == Holding::Kind::Po && holding.translations > 0) {
        throw Error(outputName + " holds " + messages::counted(holding.translations, "translation", "translations") +
                    "; a PO template would replace them. To carry them over to the new source, give the new file "
                    "another name: vellicord " +
                    parameters[0] + " " + parameters[1] + " " + outputName + " " + newName(outputName));
    }
    const std::string held = outputName + " holds " + describe(holding) + "; " + std::string(describe(writes)) +
                             " would replace it. Nothing was written: ";
    if (readable) {
        throw Error(held + "the parameters may be swapped (" + std::string(modeUsage) + ")");
    }
    throw Error(held + "give the output file's name last (" + std::string(modeUsage) + ") or another name");
}

}  // namespace vellicord::input
