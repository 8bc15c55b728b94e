#include "vellicord/input/JsonTable.h"

#include "vellicord/base/HugePages.h"
#include "vellicord/json/JsonReader.h"

namespace vellicord::input {
namespace {

// The shortest entry, {"key":"0"}, takes 11 bytes.
constexpr std::size_t kShortestEntry = 11;

// Room for every entry a file of this size can hold, reserved but only
// touched as it is used, so that the arrays never grow by copying.
void reserveFor(TableInput& table, std::size_t bytes) {
    const std::size_t most = bytes / kShortestEntry + 1;
    platform::reserveLarge(table.ids, most);
    platform::reserveLarge(table.lines, most);
    table.texts.reserve(most, bytes);
}

}  // namespace

JsonTable packTableOfJson(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    JsonTable packed;
    TableInput& table = packed.table;
    table.kind = InputKind::Json;
    reserveFor(table, bytes.size());
    json::readJsonEntries(bytes, fileName, [&](const model::Entry& entry) {
        if (entry.removed) {
            ++packed.counts.removed;
            return;
        }
        const model::EntryState state = entry.state();
        packed.counts.add(state);
        table.ids.push_back(entry.id);
        table.texts.push_back(state == model::EntryState::Translated ? entry.translation : entry.source);
        table.lines.push_back(entry.line);
    });
    return packed;
}

TableInput jsonTranslation(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    TableInput table;
    table.kind = InputKind::Json;
    reserveFor(table, bytes.size());
    table.msgids.reserve(bytes.size() / kShortestEntry + 1, bytes.size());
    json::readJsonEntries(bytes, fileName, [&](const model::Entry& entry) {
        if (entry.removed) {
            ++table.counts.removed;
        } else {
            table.addChecked(entry.id, entry.line, entry.state(), entry.translation, entry.source);
        }
    });
    return table;
}

}  // namespace vellicord::input
