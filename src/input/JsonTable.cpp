#include "vellicord/input/JsonTable.h"

#include "vellicord/json/JsonReader.h"

namespace vellicord::input {

JsonTable packTableOfJson(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    const model::Translation read = json::readJson(bytes, fileName);
    JsonTable packed;
    TableInput& table = packed.table;
    table.kind = InputKind::Json;
    for (const model::Entry& entry : read.entries) {
        if (entry.removed) {
            ++packed.counts.removed;
            continue;
        }
        const model::EntryState state = entry.state();
        packed.counts.add(state);
        table.ids.push_back(entry.id);
        table.texts.push_back(state == model::EntryState::Translated ? entry.translation : entry.source);
        table.lines.push_back(entry.line);
    }
    return packed;
}

TableInput jsonTranslation(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    const model::Translation read = json::readJson(bytes, fileName);
    TableInput table;
    table.kind = InputKind::Json;
    for (const model::Entry& entry : read.entries) {
        if (entry.removed) {
            ++table.counts.removed;
        } else {
            table.addChecked(entry.id, entry.line, entry.state(), entry.translation, entry.source);
        }
    }
    return table;
}

}  // namespace vellicord::input
