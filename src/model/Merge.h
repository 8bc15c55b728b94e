// The one merge: a source table's entries paired by (id, k) with an
// earlier translation's, whatever file kinds both are. The rules:
// - a paired entry takes the translation, its notes and marks; where the
//   source changed, it needs review beside the source it was made for
//   (SourceChange.h);
// - a translated entry whose id left the source is kept as removed, and
//   one kept so comes back when the source has its entry again;
// - a plain table's texts (no sources) are taken as translated, and its
//   texts without a source entry are kept as removed.
// Unlike msgmerge, which pairs by source text, no translation is lost
// when a source text is rewritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "model/Entry.h"

namespace vellicord::model {

struct SourceTable {
    std::span<const std::uint32_t> ids;
    // Entry i's text; the view may point into storage the next call reuses.
    std::function<std::u16string_view(std::size_t)> textOf;
};

struct Merged {
    Counts counts;
    // The removed entries, in the earlier translation's order.
    std::vector<Entry> removed;
    // A plain table's empty texts without a source entry: nothing to keep.
    std::size_t emptyUnpaired = 0;
};

// Hands each active entry, in source order, to onEntry (the entry is
// reused by the next call); without a translation, every entry is
// untranslated (a template).
Merged merge(const SourceTable& source, const Translation* translation,
             const std::function<void(const Entry&)>& onEntry);

}  // namespace vellicord::model
