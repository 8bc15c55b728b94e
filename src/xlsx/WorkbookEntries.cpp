/*
 * Converts between a read workbook's rows and the model's entries. translationOf moves the entries
 * sheets' rows, then the removed ones, into one list, and numbers each removed row among those
 * with its id. It then moves over the team's columns and sheets and the lists of losses. rowOf
 * goes back the other way, giving a view that points into the entry.
 */
#include "vellicord/xlsx/WorkbookEntries.h"

#include <unordered_map>
#include <utility>

namespace vellicord::xlsx {
namespace {

// Leaves read.row's texts and the row's slot in book.rowExtras empty. read.extras is 1 + the
// slot's index, and 0 means no extras. A previous source is kept only for entries that need
// review.
model::Entry entryOf(ReadRow& read, ReadWorkbook& book, bool removed) {
    Row& row = read.row;
    model::Entry entry;
    entry.id = row.id;
    entry.source = std::move(row.source);
    entry.translation = std::move(row.translation);
    entry.needsReview = row.status == RowStatus::NeedsReview;
    if (entry.needsReview && !row.previousSource.empty()) entry.previousSource = std::move(row.previousSource);
    entry.notes = std::move(row.note);
    if (read.extras != 0) entry.extras = std::move(book.rowExtras[read.extras - 1]);
    entry.removed = removed;
    entry.line = read.rowNumber;
    return entry;
}

}  // namespace

model::Translation translationOf(ReadWorkbook&& book) {
    model::Translation translation;
    translation.entries.reserve(book.entries.size() + book.removed.size());
    for (ReadRow& read : book.entries) translation.entries.push_back(entryOf(read, book, false));
    // Removed rows are named among themselves: the k-th with an id.
    std::unordered_map<std::uint32_t, std::uint32_t> ranks;
    // ranks counts per id: removed rows with ids 7, 9, 7 get k 1, 1 and 2. Rows from the entries
    // sheets are not numbered here.
    for (ReadRow& read : book.removed) {
        model::Entry& entry = translation.entries.emplace_back(entryOf(read, book, true));
        entry.k = ++ranks[entry.id];
    }
    translation.extraFields = std::move(book.extraColumns);
    translation.sideTables = std::move(book.extraSheets);
    translation.unread = std::move(book.unread);
    translation.notKept = std::move(book.notKept);
    return translation;
}

RowView rowOf(const model::Entry& entry) {
    RowView row;
    row.id = entry.id;
    row.source = entry.source;
    row.translation = entry.translation;
    row.note = entry.notes;
    row.extras = entry.extras;
    switch (entry.state()) {
        case model::EntryState::Translated:
            row.status = RowStatus::Translated;
            break;
        case model::EntryState::NeedsReview:
            row.status = RowStatus::NeedsReview;
            // Only a needs-review entry gives its previous source; in the other states the view's
            // previousSource stays empty.
            if (entry.previousSource) row.previousSource = *entry.previousSource;
            break;
        case model::EntryState::Untranslated:
            row.status = RowStatus::Untranslated;
            break;
    }
    return row;
}

}  // namespace vellicord::xlsx
