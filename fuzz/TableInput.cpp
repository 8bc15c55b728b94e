/*
 * Converts raw fuzz bytes to a table of ids and texts, and back. Decoding reads little-endian
 * 16-bit units, splits entries at U+FFFF and takes each entry's first two units as its id;
 * encoding writes that same layout, with U+FFFF only between entries.
 */
#include "TableInput.h"

using namespace vellicord;

namespace fuzzing {
namespace {

constexpr char16_t kEntryEnd = u'\uFFFF';

void putUnit(std::vector<std::uint8_t>& out, char16_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

}  // namespace

HufCsv::TextTable decodeTableInput(std::span<const std::uint8_t> bytes) {
    HufCsv::TextTable table;
    std::u16string entry;
    // An entry shorter than two units still counts: missing id halves stay zero and its text is
    // empty.
    const auto finishEntry = [&table, &entry] {
        std::uint32_t id = 0;
        for (std::size_t k = 0; k < 2 && k < entry.size(); ++k) {
            id |= static_cast<std::uint32_t>(entry[k]) << (16 * k);
        }
        table.ids.push_back(id);
        table.texts.push_back(entry.size() > 2 ? entry.substr(2) : std::u16string());
        entry.clear();
    };
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == kEntryEnd) {
            finishEntry();
        } else {
            entry.push_back(unit);
        }
    }
    // The last entry has no terminator, so empty input still yields one entry, id 0 with no text.
    finishEntry();
    return table;
}

std::vector<std::uint8_t> encodeTableInput(const HufCsv::TextTable& table) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < table.ids.size(); ++i) {
        if (i != 0) {
            putUnit(out, kEntryEnd);
        }
        // Id 0x00020001 becomes units 0x0001 then 0x0002, the order finishEntry shifts back
        // together.
        putUnit(out, static_cast<char16_t>(table.ids[i]));
        putUnit(out, static_cast<char16_t>(table.ids[i] >> 16));
        for (const char16_t unit : table.texts[i]) {
            putUnit(out, unit);
        }
    }
    return out;
}

}  // namespace fuzzing
