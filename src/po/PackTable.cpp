// Duplicate contexts are found with one open-addressing table of entry
// indices, sized once for all entries: no allocation per entry.
#include "po/PackTable.h"

#include <bit>
#include <functional>

#include "huf/HufError.h"
#include "po/TableText.h"

namespace po {
namespace {

[[noreturn]] void failEntry(const Entry& entry, std::string_view what) {
    throw huf::HufError(poLineError(entry.line, what));
}

void rejectDuplicateContexts(const std::vector<IdEntry>& entries) {
    const std::size_t slots = std::bit_ceil(entries.size() * 2 + 2);
    constexpr std::size_t kEmpty = ~std::size_t{0};
    std::vector<std::size_t> table(slots, kEmpty);
    const std::hash<std::string_view> hash;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view context = *entries[i].entry->msgctxt;
        for (std::size_t slot = hash(context) & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
            if (table[slot] == kEmpty) {
                table[slot] = i;
                break;
            }
            const Entry& other = *entries[table[slot]].entry;
            if (*other.msgctxt == context) {
                failEntry(*entries[i].entry, "the context \"" + std::string(context) +
                                                 "\" was already used by the entry in line " +
                                                 std::to_string(other.line) + "; every entry needs its own");
            }
        }
    }
}

}  // namespace

std::optional<std::uint32_t> contextId(std::string_view msgctxt) {
    std::uint64_t value = 0;
    std::size_t digits = 0;
    while (digits < msgctxt.size() && msgctxt[digits] >= '0' && msgctxt[digits] <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(msgctxt[digits] - '0');
        if (value > 0xFFFFFFFFu) return std::nullopt;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::vector<IdEntry> activeEntriesWithIds(const Catalog& catalog) {
    std::vector<IdEntry> active;
    active.reserve(catalog.entries.size());
    const Entry* const header = catalog.header();
    for (const Entry& entry : catalog.entries) {
        if (entry.obsolete || &entry == header) continue;
        if (!entry.msgctxt) {
            failEntry(entry, "the entry has no msgctxt; it must hold the entry's id");
        }
        const auto id = contextId(*entry.msgctxt);
        if (!id) {
            failEntry(entry, "the context \"" + std::string(*entry.msgctxt) +
                                 "\" does not begin with an id (a number from 0 to 4294967295)");
        }
        active.push_back({*id, &entry});
    }
    rejectDuplicateContexts(active);
    return active;
}

PackTable packTableOf(const Catalog& catalog) {
    const std::vector<IdEntry> active = activeEntriesWithIds(catalog);
    PackTable table;
    table.ids.reserve(active.size());
    table.lines.reserve(active.size());
    std::size_t units = 0;
    for (const IdEntry& item : active) {
        units += std::max(item.entry->msgstr.size(), item.entry->msgid.size());
    }
    table.texts.reserve(active.size(), units);
    for (const IdEntry& item : active) {
        const Entry& entry = *item.entry;
        if (entry.translated()) {
            ++table.counts.translated;
        } else if (entry.fuzzy && !entry.msgstr.empty()) {
            ++table.counts.fuzzy;
        } else {
            ++table.counts.untranslated;
        }
        const std::string_view shown = entry.translated() ? entry.msgstr : entry.msgid;
        const std::size_t line = entry.translated() ? entry.msgstrLine : entry.line;
        if (appendTableText(shown, table.texts.appendable()).holdsUFFFF) {
            throw huf::HufError(poLineError(line, "the character U+FFFF cannot be packed"));
        }
        table.texts.closeText();
        table.ids.push_back(item.id);
        table.lines.push_back(entry.msgstrLine);
    }
    for (const Entry& entry : catalog.entries) {
        if (entry.obsolete) ++table.counts.obsolete;
    }
    return table;
}

}  // namespace po
