#include "web/PoColumns.h"

#include <string_view>

#include "po/TableText.h"

namespace vellicord::web {

PoColumns readPoColumns(std::span<const std::uint8_t> content) {
    PoColumns columns;
    bool headerSeen = false;
    po::readPo({reinterpret_cast<const char*>(content.data()), content.size()}, [&](const po::Entry& entry) {
        if (entry.obsolete) return;
        if (entry.isHeader() && !headerSeen) {
            headerSeen = true;
            return;
        }
        po::appendTableText(entry.msgid, columns.msgids.appendable());
        columns.msgids.closeText();
        po::appendTableText(entry.msgstr, columns.msgstrs.appendable());
        columns.msgstrs.closeText();
        columns.states.push_back(entry.state());
    });
    return columns;
}

}  // namespace vellicord::web
