// When a source text counts as changed, and what a change does to the
// translation made for it: the rule every update follows, whichever file
// kinds the source and the translation are.
#pragma once

#include <string_view>

#include "vellicord/model/EntryState.h"

namespace vellicord::model {

// Whether the source a translation was made for differs from the source
// now. Line breaks compare as line breaks: a spreadsheet program saves
// CR LF as LF, and a text whose only difference is that is unchanged.
bool sourceChanged(std::u16string_view earlier, std::u16string_view now);

// Which earlier source a carried-over translation keeps beside it.
enum class PreviousSource { None, EarlierPrevious, EarlierSource };

struct CarryOver {
    bool needsReview = false;
    PreviousSource previous = PreviousSource::None;
};

// An earlier entry's translation on the source entry it pairs with. An
// unchanged source keeps the entry's state (and its previous source if it
// needs review); a changed one needs review, beside the source the
// translation was made for: the one it already kept if it needed review
// before, else its own. No translation is never "needs review".
CarryOver carryOver(EntryState earlier, bool earlierHasPrevious, bool changed);

}  // namespace vellicord::model
