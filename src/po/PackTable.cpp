// The table is built entry by entry as the reader hands them over, so a
// large file is never held as a catalog too; -check's table is built the
// same way. Duplicate contexts are found
// as they come (po/ContextRegister.h) and reported after the whole file
// has been read, so that a fault in the file's reading comes first.
#include "vellicord/po/PackTable.h"

#include <functional>
#include <optional>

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

// Takes entries in file order and keeps what packing, or checking, needs
// of them.
class TableBuilder {
public:
    enum class Purpose { Pack, Check };

    TableBuilder(std::size_t contentBytes, Purpose purpose)
        : purpose_(purpose), texts_(table_.table.texts, contentBytes >= kBytesWorthAThread, uffffFor(purpose)) {
        // Pages reserved but never written cost nothing, and the arrays
        // never have to grow (and copy) for a file of this size.
        const std::size_t most = contentBytes / kShortestEntry + 1;
        platform::reserveLarge(table_.table.ids, most);
        platform::reserveLarge(table_.table.lines, most);
        table_.table.texts.reserve(most, contentBytes);
        if (purpose == Purpose::Check) {
            table_.finished.reserve(most);
            table_.msgids.reserve(most, contentBytes);
            msgids_.emplace(table_.msgids, contentBytes >= kBytesWorthAThread, TextConverter::UFFFF::Kept);
        }
    }

    void add(const Entry& entry) {
        if (entry.obsolete) {
            ++table_.table.counts.removed;
            return;
        }
        if (entry.isHeader() && !headerSeen_) {
            headerSeen_ = true;
            return;
        }
        const std::uint32_t id = requireContextId(entry);
        contexts_.add(*entry.msgctxt, id, entry.line);
        table_.table.counts.add(entry.state());
        if (purpose_ == Purpose::Check) {
            texts_.add(entry.msgstr, entry.msgstrLine);
            msgids_->add(entry.msgid, entry.line);
            table_.finished.push_back(entry.translated());
        } else if (entry.translated()) {
            texts_.add(entry.msgstr, entry.msgstrLine);
        } else {
            texts_.add(entry.msgid, entry.line);
        }
        table_.table.ids.push_back(id);
        table_.table.lines.push_back(entry.msgstrLine);
    }

    // Called when reading has failed, before the failure is reported: an
    // earlier text's fault comes first.
    void readingFailed() { finishTexts(); }

    CheckTable finish() {
        finishTexts();
        contexts_.rejectDuplicate();
        return std::move(table_);
    }

private:
    static TextConverter::UFFFF uffffFor(Purpose purpose) {
        return purpose == Purpose::Pack ? TextConverter::UFFFF::Refused : TextConverter::UFFFF::Kept;
    }

    void finishTexts() {
        texts_.finish();
        if (msgids_) msgids_->finish();
    }

    const Purpose purpose_;
    CheckTable table_;
    TextConverter texts_;
    std::optional<TextConverter> msgids_;
    bool headerSeen_ = false;
    ContextRegister contexts_;
};

// Reads content whole into a builder.
CheckTable buildFrom(std::string_view content, TableBuilder::Purpose purpose) {
    TableBuilder builder(content.size(), purpose);
    try {
        readPo(content, [&builder](const Entry& entry) { builder.add(entry); });
    } catch (const Error&) {
        builder.readingFailed();
        throw;
    }
    return builder.finish();
}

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
    TableBuilder builder(0, TableBuilder::Purpose::Pack);
    for (const Entry& entry : catalog.entries) builder.add(entry);
    return builder.finish().table;
}

PackTable packTableOfPo(std::string_view content) {
    return buildFrom(content, TableBuilder::Purpose::Pack).table;
}

CheckTable checkTableOfPo(std::string_view content) {
    return buildFrom(content, TableBuilder::Purpose::Check);
}

PackTable packTableOfPoFile(platform::InputFile& file, std::size_t startBytes,
                            const std::function<void(std::string_view)>& checkStart) {
    TableBuilder builder(file.positional() ? static_cast<std::size_t>(file.size()) : 0, TableBuilder::Purpose::Pack);
    PoPieceReader reader([&builder](const Entry& entry) { builder.add(entry); });
    try {
        readPoBlocks(file, startBytes, checkStart, reader);
    } catch (const Error&) {
        builder.readingFailed();
        throw;
    }
    return builder.finish().table;
}

}  // namespace vellicord::po
