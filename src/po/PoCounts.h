// How many entries of each kind a table's PO file holds: what the console
// reports after every mode that reads or writes one.
#pragma once

#include <cstddef>

namespace vellicord::po {

struct PoCounts {
    std::size_t translated = 0;
    std::size_t fuzzy = 0;
    std::size_t untranslated = 0;
    std::size_t obsolete = 0;

    // An active entry: untranslated without a translation, fuzzy or
    // translated with one.
    void countActive(bool hasTranslation, bool markedFuzzy) {
        ++(!hasTranslation ? untranslated : markedFuzzy ? fuzzy : translated);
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
