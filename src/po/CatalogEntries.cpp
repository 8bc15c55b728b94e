/*
 * Converts between the PO reader's entries and the model's entries, in both directions.
 * translationOf walks catalog.entries once beside the list from activeEntriesWithIds, which keeps
 * catalog order and skips the header and obsolete entries, so one index pairs them by pointer. An
 * obsolete entry is kept only when its context parses as an id and k. outEntryOf goes the other
 * way, writing context and notes into the caller's scratch, so its views last only until that
 * scratch is used for the next entry.
 */
#include "vellicord/po/CatalogEntries.h"

#include "vellicord/base/Error.h"
#include "vellicord/base/Utf8.h"
#include "vellicord/model/Context.h"
#include "vellicord/po/EntryFrame.h"
#include "vellicord/po/PackTable.h"
#include "vellicord/po/TableText.h"

namespace vellicord::po {
namespace {

// Only the translator comments become notes; extracted comments, references and the previous
// msgctxt are not carried. k and origin are left for the caller to set.
model::Entry modelEntry(const Entry& entry, std::uint32_t id) {
    model::Entry out;
    out.id = id;
    out.source = toTableText(entry.msgid);
    out.translation = toTableText(entry.msgstr);
    if (entry.previousMsgid) out.previousSource = toTableText(*entry.previousMsgid);
    out.notes = text::utf16Of(entry.translatorComments);
    out.flags = entry.flags;
    out.needsReview = entry.fuzzy;
    out.removed = entry.obsolete;
    out.line = entry.line;
    return out;
}

}  // namespace

OutEntry outEntryOf(const model::Entry& entry, EntryScratch& scratch) {
    OutEntry out;
    out.obsolete = entry.removed;
    out.msgctxt = model::context(entry.id, entry.k, scratch.context);
    out.msgid = std::u16string_view(entry.source);
    out.msgstr = std::u16string_view(entry.translation);
    // Fuzzy follows the entry's state rather than its needsReview field, and only a fuzzy entry
    // gets a previous msgid.
    out.fuzzy = entry.state() == model::EntryState::NeedsReview;
    if (out.fuzzy && entry.previousSource) out.previousMsgid = OutText(std::u16string_view(*entry.previousSource));
    // Cleared first because the scratch is reused from entry to entry and appendUtf8 appends.
    scratch.notes.clear();
    if (!text::appendUtf8(entry.notes, scratch.notes)) {
        throw Error("The note of entry " + std::to_string(entry.id) +
                    " holds a lone surrogate, which a PO file cannot carry; fix the note in the translation");
    }
    out.translatorComments = scratch.notes;
    out.flags = entry.flags;
    if (!entry.removed && isReserved(entry.id)) out.extractedComments = kReservedComment;
    return out;
}

std::optional<model::ContextName> removedName(const Entry& entry) {
    // Active entries, and obsolete ones without a context, have no name to be kept under.
    if (!entry.obsolete || !entry.msgctxt) return std::nullopt;
    return model::parseContext(*entry.msgctxt);
}

model::Translation translationOf(const Catalog& catalog) {
    model::Translation translation;
    // Checks the active entries' contexts as packing does.
    const std::vector<IdEntry> active = activeEntriesWithIds(catalog);
    translation.entries.reserve(catalog.entries.size());
    std::size_t next = 0;
    for (std::size_t k = 0; k < catalog.entries.size(); ++k) {
        const Entry& entry = catalog.entries[k];
        // Both lists are in catalog order, so the next active entry is matched when the loop
        // reaches it. The header is in neither list and falls through to continue.
        if (next < active.size() && active[next].entry == &entry) {
            translation.entries.push_back(modelEntry(entry, active[next++].id));
        } else if (const std::optional<model::ContextName> name = removedName(entry)) {
            translation.entries.push_back(modelEntry(entry, name->id));
            translation.entries.back().k = name->k;
        } else {
            continue;
        }
        // Reached only for a kept entry, so origin is its index in catalog.entries.
        translation.entries.back().origin = k;
    }
    return translation;
}

}  // namespace vellicord::po
