/*
 * Reads a PO file, a workbook or a JSON file into the three parallel columns of PoColumns: the
 * source texts, the translations and the entry states. Each reader walks its format's entries in
 * order and pushes all three values for an entry together, so the columns stay the same length.
 * The PO reader appends each text through its table-text form and closes it by hand; the other two
 * readers push whole strings.
 */
#include "vellicord/web/PoColumns.h"

#include <string_view>

#include "vellicord/input/WorkbookTable.h"
#include "vellicord/json/JsonReader.h"
#include "vellicord/po/TableText.h"
#include "vellicord/xlsx/Workbook.h"

namespace vellicord::web {

PoColumns readPoColumns(std::span<const std::uint8_t> content) {
    PoColumns columns;
    bool headerSeen = false;
    po::readPo({reinterpret_cast<const char*>(content.data()), content.size()}, [&](const po::Entry& entry) {
        if (entry.obsolete) return;
        // Only the first header entry is skipped. A later entry that also reads as a header is
        // kept as an ordinary row.
        if (entry.isHeader() && !headerSeen) {
            headerSeen = true;
            return;
        }
        // The text is written into the array's open text, and closeText ends it, so each entry
        // adds one text to each column.
        po::appendTableText(entry.msgid, columns.msgids.appendable());
        columns.msgids.closeText();
        po::appendTableText(entry.msgstr, columns.msgstrs.appendable());
        columns.msgstrs.closeText();
        columns.states.push_back(entry.state());
    });
    return columns;
}

PoColumns readWorkbookColumns(std::span<const std::uint8_t> content) {
    PoColumns columns;
    const xlsx::ReadWorkbook workbook = xlsx::readWorkbook(content);
    columns.states.reserve(workbook.entries.size());
    for (const xlsx::ReadRow& read : workbook.entries) {
        columns.msgids.push_back(read.row.source);
        columns.msgstrs.push_back(read.row.translation);
        columns.states.push_back(input::rowState(read.row));
    }
    return columns;
}

PoColumns readJsonColumns(std::span<const std::uint8_t> content) {
    PoColumns columns;
    for (const model::Entry& entry : json::readJson(content, {}).entries) {
        // Removed entries are dropped, so the columns hold only the entries still present.
        if (entry.removed) continue;
        columns.msgids.push_back(entry.source);
        columns.msgstrs.push_back(entry.translation);
        columns.states.push_back(entry.state());
    }
    return columns;
}

}  // namespace vellicord::web
