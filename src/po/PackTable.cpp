// The table is built entry by entry as the reader hands them over, so a
// large file is never held as a catalog too. Duplicate contexts are found
// as they come (po/ContextRegister.h) and reported after the whole file
// has been read, so that a fault in the file's reading comes first.
#include "vellicord/po/PackTable.h"

#include <functional>

#include "vellicord/base/Error.h"
#include "vellicord/base/HugePages.h"
#include "vellicord/model/Context.h"
#include "vellicord/po/ContextRegister.h"
#include "vellicord/po/PoFileBlocks.h"
#include "vellicord/po/TableText.h"
#include "vellicord/po/TextConverter.h"

namespace vellicord::po {
namespace {

// The shortest entry, "msgid \"\"\nmsgstr \"\"\n", takes 19 bytes.
constexpr std::size_t kShortestEntry = 19;
// Below this, starting a thread to convert the texts would cost more than
// it saves.
constexpr std::size_t kBytesWorthAThread = std::size_t{1} << 20;

[[noreturn]] void failLine(std::size_t line, std::string_view what) {
    throw Error(poLineError(line, what));
}

std::uint32_t requireContextId(const Entry& entry) {
    if (!entry.msgctxt) failLine(entry.line, "the entry has no msgctxt; it must hold the entry's id");
    const auto id = model::contextId(*entry.msgctxt);
    if (!id) {
        failLine(entry.line, "the context \"" + std::string(*entry.msgctxt) +
                                 "\" does not begin with an id (a number from 0 to 4294967295)");
    }
    return *id;
}

// Takes entries in file order and keeps what packing needs of them.
class PackTableBuilder {
public:
    explicit PackTableBuilder(std::size_t contentBytes) : texts_(table_.texts, contentBytes >= kBytesWorthAThread) {
        // Pages reserved but never written cost nothing, and the arrays
        // never have to grow (and copy) for a file of this size.
        platform::reserveLarge(table_.ids, contentBytes / kShortestEntry + 1);
        platform::reserveLarge(table_.lines, contentBytes / kShortestEntry + 1);
        table_.texts.reserve(contentBytes / kShortestEntry + 1, contentBytes);
    }

    void add(const Entry& entry) {
        if (entry.obsolete) {
            ++table_.counts.removed;
            return;
        }
        if (entry.isHeader() && !headerSeen_) {
            headerSeen_ = true;
            return;
        }
        const std::uint32_t id = requireContextId(entry);
        contexts_.add(*entry.msgctxt, id, entry.line);
        table_.counts.add(entry.state());
        if (entry.translated()) {
            texts_.add(entry.msgstr, entry.msgstrLine);
        } else {
            texts_.add(entry.msgid, entry.line);
        }
        table_.ids.push_back(id);
        table_.lines.push_back(entry.msgstrLine);
    }

    // Called when reading has failed, before the failure is reported: an
    // earlier text's fault comes first.
    void readingFailed() { texts_.finish(); }

    PackTable finish() {
        texts_.finish();
        contexts_.rejectDuplicate();
        return std::move(table_);
    }

private:
    PackTable table_;
    TextConverter texts_;
    bool headerSeen_ = false;
    ContextRegister contexts_;
};

}  // namespace

std::vector<IdEntry> activeEntriesWithIds(const Catalog& catalog) {
    std::vector<IdEntry> active;
    ContextRegister contexts;
    const Entry* const header = catalog.header();
    for (const Entry& entry : catalog.entries) {
        if (entry.obsolete || &entry == header) continue;
        const std::uint32_t id = requireContextId(entry);
        active.push_back({id, &entry});
        contexts.add(*entry.msgctxt, id, entry.line);
    }
    contexts.rejectDuplicate();
    return active;
}

PackTable packTableOf(const Catalog& catalog) {
    PackTableBuilder builder(0);
    for (const Entry& entry : catalog.entries) builder.add(entry);
    return builder.finish();
}

PackTable packTableOfPo(std::string_view content) {
    PackTableBuilder builder(content.size());
    try {
        readPo(content, [&builder](const Entry& entry) { builder.add(entry); });
    } catch (const Error&) {
        builder.readingFailed();
        throw;
    }
    return builder.finish();
}

PackTable packTableOfPoFile(platform::InputFile& file, std::size_t startBytes,
                            const std::function<void(std::string_view)>& checkStart) {
    PackTableBuilder builder(file.positional() ? static_cast<std::size_t>(file.size()) : 0);
    PoPieceReader reader([&builder](const Entry& entry) { builder.add(entry); });
    try {
        readPoBlocks(file, startBytes, checkStart, reader);
    } catch (const Error&) {
        builder.readingFailed();
        throw;
    }
    return builder.finish();
}

}  // namespace vellicord::po
