// The one merge: a source table's entries paired by (id, k) with an
// earlier translation's, whatever file kinds both are. The rules:
// - a paired entry takes the translation, its notes, its marks and its
//   extra fields' values (a workbook's own columns); where the source
//   changed, it needs review beside the source it was made for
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

#include "vellicord/model/Entry.h"
#include "vellicord/model/IdPairing.h"

namespace vellicord::model {

struct SourceTable {
    std::span<const std::uint32_t> ids;
    // Entry i's text; the view may point into storage the next call reuses.
    std::function<std::u16string_view(std::size_t)> textOf;
};

// The merge of a source with an earlier translation (or none: a
// template, every entry untranslated). What the source has no entry for is
// known at once; the source's entries are merged one by one as they are
// asked for, so that a large table's are never all held.
class Merge {
public:
    // Both must stay as they are while the merge is in use.
    Merge(const SourceTable& source, const Translation* translation);

    // Source entry i merged; valid until the next call. Each entry is asked
    // for once, and counted then.
    const Entry& entry(std::size_t i);

    // The removed entries, in the earlier translation's order.
    const std::vector<Entry>& removed() const { return removed_; }
    // The states of the entries asked for so far, and the removed ones.
    const Counts& counts() const { return counts_; }
    // A plain table's empty texts without a source entry: nothing to keep.
    std::size_t emptyUnpaired() const { return emptyUnpaired_; }

private:
    void mergePlain(const PlainTexts& plain);
    void mergeEntries(const std::vector<Entry>& entries);
    const Entry* earlierOf(std::size_t i) const;
    void carry(const Entry& earlier);

    const SourceTable& source_;
    const Translation* translation_;
    // The earlier entries' active ones, by their place among them.
    std::vector<std::uint32_t> active_;
    IdPairing pairing_;
    // For each source entry without a partner, the removed entry it brings
    // back (an index into the translation), or kNoPartner.
    std::vector<std::uint32_t> revived_;
    std::vector<Entry> removed_;
    Counts counts_;
    std::size_t emptyUnpaired_ = 0;
    Entry entry_;
};

}  // namespace vellicord::model
