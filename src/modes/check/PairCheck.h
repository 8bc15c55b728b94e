// All rules on one pair of texts, source and translation, in the order of
// the rule table: errors before warnings, so that the line a translator
// reads first is the one that breaks the game.
#pragma once

#include <string_view>

#include "vellicord/modes/check/Finding.h"

namespace vellicord::check {

void checkPair(std::u16string_view source, std::u16string_view translation, Findings& out);

}  // namespace vellicord::check
