// How many entries of each kind a table's PO file holds: what the console
// reports after every mode that reads or writes one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellicord::po {

// How far an entry's translation has come: a fuzzy entry without a msgstr
// counts as untranslated, as gettext's tools count it. The values are what
// the page's exports pass.
enum class EntryState : std::uint8_t { Translated = 0, Fuzzy = 1, Untranslated = 2 };

// The one rule every count and every mark follows.
constexpr EntryState stateOf(bool hasTranslation, bool markedFuzzy) {
    if (!hasTranslation) return EntryState::Untranslated;
    return markedFuzzy ? EntryState::Fuzzy : EntryState::Translated;
}

struct PoCounts {
    std::size_t translated = 0;
    std::size_t fuzzy = 0;
    std::size_t untranslated = 0;
    std::size_t obsolete = 0;

    // An active entry.
    void add(EntryState state) {
        ++(state == EntryState::Untranslated ? untranslated : state == EntryState::Fuzzy ? fuzzy : translated);
    }

    PoCounts& operator+=(const PoCounts& other) {
        translated += other.translated;
        fuzzy += other.fuzzy;
        untranslated += other.untranslated;
        obsolete += other.obsolete;
        return *this;
    }
};

}  // namespace vellicord::po
