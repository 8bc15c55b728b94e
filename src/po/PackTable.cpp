// The table is built entry by entry as the reader hands them over, so a
// large file is never held as a catalog too. Duplicate contexts are found
// at the end with one open-addressing table of entry indices, sized once
// for all entries: no allocation per entry.
#include "po/PackTable.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "huf/HufError.h"
#include "platform/HugePages.h"
#include "po/PoFileBlocks.h"
#include "po/TableText.h"

namespace po {
namespace {

// The shortest entry, "msgid \"\"\nmsgstr \"\"\n", takes 19 bytes.
constexpr std::size_t kShortestEntry = 19;

[[noreturn]] void failLine(std::size_t line, std::string_view what) {
    throw huf::HufError(poLineError(line, what));
}

std::uint32_t requireContextId(const Entry& entry) {
    if (!entry.msgctxt) failLine(entry.line, "the entry has no msgctxt; it must hold the entry's id");
    const auto id = contextId(*entry.msgctxt);
    if (!id) {
        failLine(entry.line, "the context \"" + std::string(*entry.msgctxt) +
                                 "\" does not begin with an id (a number from 0 to 4294967295)");
    }
    return *id;
}

void rejectDuplicateContexts(const std::vector<std::string_view>& contexts, const std::vector<std::size_t>& lines) {
    const std::size_t slots = std::bit_ceil(contexts.size() * 2 + 2);
    constexpr std::size_t kEmpty = ~std::size_t{0};
    std::vector<std::size_t> table(slots, kEmpty);
    const std::hash<std::string_view> hash;
    for (std::size_t i = 0; i < contexts.size(); ++i) {
        for (std::size_t slot = hash(contexts[i]) & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
            if (table[slot] == kEmpty) {
                table[slot] = i;
                break;
            }
            if (contexts[table[slot]] == contexts[i]) {
                failLine(lines[i], "the context \"" + std::string(contexts[i]) +
                                       "\" was already used by the entry in line " +
                                       std::to_string(lines[table[slot]]) + "; every entry needs its own");
            }
        }
    }
}

// Takes entries in file order and keeps what packing needs of them.
class PackTableBuilder {
public:
    explicit PackTableBuilder(std::size_t contentBytes) {
        // Pages reserved but never written cost nothing, and the arrays
        // never have to grow (and copy) for a file of this size.
        platform::reserveLarge(table_.ids, contentBytes / kShortestEntry + 1);
        table_.texts.reserve(contentBytes / kShortestEntry + 1, contentBytes);
    }

    void add(const Entry& entry) {
        if (entry.obsolete) {
            ++table_.counts.obsolete;
            return;
        }
        if (entry.isHeader() && !headerSeen_) {
            headerSeen_ = true;
            return;
        }
        const std::uint32_t id = requireContextId(entry);
        contexts_.append(*entry.msgctxt);
        contextEnds_.push_back(contexts_.size());
        entryLines_.push_back(entry.line);
        if (entry.translated()) {
            ++table_.counts.translated;
        } else if (entry.fuzzy && !entry.msgstr.empty()) {
            ++table_.counts.fuzzy;
        } else {
            ++table_.counts.untranslated;
        }
        const std::string_view shown = entry.translated() ? entry.msgstr : entry.msgid;
        if (appendTableText(shown, table_.texts.appendable()).holdsUFFFF) {
            failLine(entry.translated() ? entry.msgstrLine : entry.line, "the character U+FFFF cannot be packed");
        }
        table_.texts.closeText();
        table_.ids.push_back(id);
        table_.lines.push_back(entry.msgstrLine);
    }

    PackTable finish() {
        std::vector<std::string_view> contexts(contextEnds_.size());
        for (std::size_t i = 0; i < contexts.size(); ++i) {
            const std::size_t start = i == 0 ? 0 : contextEnds_[i - 1];
            contexts[i] = std::string_view(contexts_).substr(start, contextEnds_[i] - start);
        }
        rejectDuplicateContexts(contexts, entryLines_);
        return std::move(table_);
    }

private:
    PackTable table_;
    bool headerSeen_ = false;
    std::string contexts_;
    std::vector<std::size_t> contextEnds_;
    std::vector<std::size_t> entryLines_;
};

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
    std::vector<std::string_view> contexts;
    std::vector<std::size_t> lines;
    const Entry* const header = catalog.header();
    for (const Entry& entry : catalog.entries) {
        if (entry.obsolete || &entry == header) continue;
        active.push_back({requireContextId(entry), &entry});
        contexts.push_back(*entry.msgctxt);
        lines.push_back(entry.line);
    }
    rejectDuplicateContexts(contexts, lines);
    return active;
}

PackTable packTableOf(const Catalog& catalog) {
    PackTableBuilder builder(0);
    for (const Entry& entry : catalog.entries) builder.add(entry);
    return builder.finish();
}

PackTable packTableOfPo(std::string_view content) {
    PackTableBuilder builder(content.size());
    readPo(content, [&builder](const Entry& entry) { builder.add(entry); });
    return builder.finish();
}

PackTable packTableOfPoFile(platform::InputFile& file, std::size_t startBytes,
                            const std::function<void(std::string_view)>& checkStart) {
    PackTableBuilder builder(file.positional() ? static_cast<std::size_t>(file.size()) : 0);
    PoPieceReader reader([&builder](const Entry& entry) { builder.add(entry); });
    readPoBlocks(file, startBytes, checkStart, reader);
    return builder.finish();
}

}  // namespace po
