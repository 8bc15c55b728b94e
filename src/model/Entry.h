// One entry of a translation, the form every file kind is read into and
// written from: a PO file, a workbook, a JSON file, or a plain table whose
// texts are the translation. Texts are UTF-16 code units as the game holds
// them, so that any unit, a lone surrogate half included, reaches every
// format that can carry it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vellicord/model/EntryState.h"
#include "vellicord/model/SideTable.h"

namespace vellicord::model {

// A value of one of a translation's extra fields (Translation::extraFields),
// by the field's index.
struct ExtraValue {
    std::uint32_t field = 0;
    std::u16string text;

    bool operator==(const ExtraValue&) const = default;
};

struct Entry {
    std::uint32_t id = 0;
    // Which entry with this id it is among its file's active (or its
    // removed) entries, from 1: what pairs repeated ids in order.
    std::uint32_t k = 1;
    std::u16string source;
    std::u16string translation;
    // The source text a translation that needs review was made for, where
    // it is known (it may have been empty).
    std::optional<std::u16string> previousSource;
    // The translator's notes, free text.
    std::u16string notes;
    // Marks a PO file sets beside "fuzzy" (such as c-format), joined by
    // ", "; kept so that they follow their entry, empty for other formats.
    std::string flags;
    // Its values of its translation's extra fields, so that they follow
    // their entry as notes do: the fields' that are not empty, in the
    // fields' order, so empty for most entries (and a file that fills one
    // field of thousands costs one value, not thousands).
    std::vector<ExtraValue> extras;
    bool needsReview = false;
    // Kept for an id that has left the source, never packed.
    bool removed = false;
    // Where the entry stands in its file, for messages: a line, or a
    // spreadsheet's row; 0 where the file has none.
    std::size_t line = 0;
    // Its place among its file's entries, so that a writer of the same
    // kind can write a removed entry back exactly as it was.
    std::size_t origin = 0;

    EntryState state() const { return stateOf(!translation.empty(), needsReview); }
};

// A plain table of translated texts (a HUF file, a text table): no
// sources, no states, just texts by id, read where the table keeps them
// rather than copied into entries.
struct PlainTexts {
    std::vector<std::uint32_t> ids;
    // Entry i's text; the view may point into storage the next call reuses.
    std::function<std::u16string_view(std::size_t)> textOf;
    // What textOf reads, kept alive with it.
    std::shared_ptr<const void> owner;
};

// An earlier translation as the merge takes it: entries whose sources are
// the texts their translations were made for (a PO file, a workbook, a
// JSON file), or a plain table, whose texts are taken as they are.
struct Translation {
    // Active entries and removed ones, in file order.
    std::vector<Entry> entries;
    std::optional<PlainTexts> plain;
    // Fields a team added beside ours (a workbook's own columns: "context",
    // "speaker"), by their names as the file heads them; each entry holds
    // its values in Entry::extras.
    std::vector<std::u16string> extraFields;
    // Tables a team keeps beside the entries (a workbook's own sheets).
    std::vector<SideTable> sideTables;
    // What its file holds that a file of another kind cannot carry (the
    // extra fields and side tables above, and what notKept names), each
    // named for the console.
    std::vector<std::string> unread;
    // What even a file of its own kind loses in an update (a sheet's
    // formatting, a formula that keeps only its value), each named for the
    // console.
    std::vector<std::string> notKept;
};

}  // namespace vellicord::model
