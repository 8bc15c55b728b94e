/*
 * Compares source texts with CR LF read as LF, and turns an earlier entry's state and that
 * comparison into the carried entry's review mark and kept previous source.
 */
#include "vellicord/model/SourceChange.h"

#include <cstddef>

namespace vellicord::model {
namespace {

// The text's next unit, a CR LF pair read as LF; advances at.
char16_t nextUnit(std::u16string_view text, std::size_t& at) {
    // Skipping the CR makes "a\r\n" and "a\n" each yield 'a' then '\n', so they compare unchanged.
    if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') ++at;
    return text[at++];
}

}  // namespace

bool sourceChanged(std::u16string_view earlier, std::u16string_view now) {
    if (earlier == now) return false;
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < earlier.size() && b < now.size()) {
        if (nextUnit(earlier, a) != nextUnit(now, b)) return true;
    }
    return a != earlier.size() || b != now.size();
}

// For example, a Translated entry whose source changed needs review beside its own earlier source.
CarryOver carryOver(EntryState earlier, bool earlierHasPrevious, bool changed) {
    if (earlier == EntryState::Untranslated) return {};
    if (!changed) {
        const bool review = earlier == EntryState::NeedsReview;
        return {review, review && earlierHasPrevious ? PreviousSource::EarlierPrevious : PreviousSource::None};
    }
    return {true, earlier == EntryState::NeedsReview && earlierHasPrevious ? PreviousSource::EarlierPrevious
                                                                           : PreviousSource::EarlierSource};
}

}  // namespace vellicord::model
