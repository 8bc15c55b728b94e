// How far an entry's translation has come, and how many entries of each
// state a translation holds: what every format marks and every summary
// counts, whatever file kind the entries came from.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellicord::model {

// An entry that needs review (a fuzzy one in PO terms) without a
// translation counts as untranslated, as gettext's tools count it. The
// values are what the page's exports pass.
enum class EntryState : std::uint8_t { Translated = 0, NeedsReview = 1, Untranslated = 2 };

// The one rule every count and every mark follows.
constexpr EntryState stateOf(bool hasTranslation, bool needsReview) {
    if (!hasTranslation) return EntryState::Untranslated;
    return needsReview ? EntryState::NeedsReview : EntryState::Translated;
}

struct Counts {
    std::size_t translated = 0;
    std::size_t needsReview = 0;
    std::size_t untranslated = 0;
    // Entries kept for an id that has left the source.
    std::size_t removed = 0;

    // An active entry.
    void add(EntryState state) {
        ++(state == EntryState::Untranslated  ? untranslated
           : state == EntryState::NeedsReview ? needsReview
                                              : translated);
    }

    Counts& operator+=(const Counts& other) {
        translated += other.translated;
        needsReview += other.needsReview;
        untranslated += other.untranslated;
        removed += other.removed;
        return *this;
    }
};

}  // namespace vellicord::model
