/*
 * Detects an earlier translation's kind from its first kKindProbeBytes and hands it to that kind's
 * reader: PO, workbook and JSON become a model::Translation with their sources, while HUF files
 * and text tables go through loadTable into a plain table. For a named file, a positional HUF file
 * or text table is loaded from the file itself instead of being read whole into memory first.
 */
#include "vellicord/input/EarlierTranslation.h"

#include <algorithm>
#include <memory>

#include "vellicord/base/FileSystem.h"
#include "vellicord/input/InputKind.h"
#include "vellicord/input/TableInput.h"
#include "vellicord/json/JsonReader.h"
#include "vellicord/po/CatalogEntries.h"
#include "vellicord/xlsx/WorkbookEntries.h"

namespace vellicord::input {
namespace {

// A plain table's texts stay as the table holds them (a HUF file's packed),
// each decoded when the merge asks for it.
model::Translation plainTable(TableInput&& table) {
    // The table and its reader share one heap block whose shared ownership moves into
    // translation.plain->owner, so the raw pointer that textOf captures stays valid as long as the
    // translation keeps owner.
    struct Held {
        TableInput table;
        TextReader reader;
    };
    auto held = std::make_shared<Held>();
    held->table = std::move(table);
    model::Translation translation;
    translation.plain.emplace();
    translation.plain->ids.assign(held->table.ids.begin(), held->table.ids.end());
    translation.plain->textOf = [table = held.get()](std::size_t i) { return table->table.textOf(i, table->reader); };
    translation.plain->owner = std::move(held);
    return translation;
}

}  // namespace

model::Translation readEarlierTranslation(std::span<const std::uint8_t> content, std::string_view fileName) {
    switch (detectInputKind(content.first(std::min(content.size(), kKindProbeBytes)))) {
        case InputKind::Po:
            return po::translationOf(
                po::readPo(std::string_view(reinterpret_cast<const char*>(content.data()), content.size())));
        case InputKind::Workbook:
            return xlsx::translationOf(xlsx::readWorkbook(content, fileName, xlsx::Extras::Keep));
        case InputKind::Json:
            return json::readJson(content, fileName);
        case InputKind::Huf:
        case InputKind::TextTable:
            break;
    }
    return plainTable(loadTable(content));
}

model::Translation readEarlierTranslationFile(const std::string& fileName) {
    const InputKind kind = detectFileKind(fileName);
    if ((kind == InputKind::Huf || kind == InputKind::TextTable) && platform::InputFile(fileName).positional()) {
        return plainTable(loadTableFile(fileName, true));
    }
    return readEarlierTranslation(platform::readWholeFile(fileName), fileName);
}

}  // namespace vellicord::input
