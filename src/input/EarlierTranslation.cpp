#include "input/EarlierTranslation.h"

#include <algorithm>

#include "input/InputKind.h"
#include "input/TableInput.h"
#include "po/CatalogEntries.h"
#include "xlsx/WorkbookEntries.h"

namespace vellicord::input {
namespace {

model::Translation plainTable(std::span<const std::uint8_t> content) {
    const TableInput table = loadTable(content);
    model::Translation translation;
    translation.hasSources = false;
    translation.entries.resize(table.ids.size());
    TextReader reader;
    for (std::size_t i = 0; i < table.ids.size(); ++i) {
        model::Entry& entry = translation.entries[i];
        entry.id = table.ids[i];
        entry.translation = table.textOf(i, reader);
        entry.line = table.lineOf(i);
    }
    return translation;
}

}  // namespace

model::Translation readEarlierTranslation(std::span<const std::uint8_t> content) {
    switch (detectInputKind(content.first(std::min(content.size(), kKindProbeBytes)))) {
        case InputKind::Po:
            return po::translationOf(
                po::readPo(std::string_view(reinterpret_cast<const char*>(content.data()), content.size())));
        case InputKind::Workbook:
            return xlsx::translationOf(xlsx::readWorkbook(content));
        case InputKind::Huf:
        case InputKind::TextTable:
            break;
    }
    return plainTable(content);
}

}  // namespace vellicord::input
