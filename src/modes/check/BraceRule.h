// Brace placeholders as .NET, Python, Rust and fmt write them: "{0}",
// "{1:N2}", "{0,-8}", "{name}", "{}". A lost or extra one makes String.Format
// throw, or shows a raw "{2}" in the game. Placeholders match by what stands
// before the ',' or ':' (the argument); the format after it may be localised
// (a date's order, a number's decimals). "{{" and "}}" are literal braces,
// so "{{0}}" is no placeholder, and a brace around anything else (a blank,
// a '#' of an ICU plural branch, "...") is text. So is a brace that follows
// '$' or a backslash escape: "${HOME}" and "\x{41}" are shell and regular
// expression syntax that manuals quote and translators rightly translate.
#pragma once

#include <string_view>
#include <vector>

#include "vellicord/modes/check/Finding.h"

namespace vellicord::check {

struct BracePlaceholder {
    std::u16string_view written;   // "{1:N2}"
    std::u16string_view argument;  // "1"
};

std::vector<BracePlaceholder> findBracePlaceholders(std::u16string_view text);

void checkBraces(std::u16string_view source, std::u16string_view translation, Findings& out);

}  // namespace vellicord::check
