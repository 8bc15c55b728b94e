// The rules about a translation as a whole: missing, left as the source,
// or far longer than the source (text that overflows its box or is cut off).
#pragma once

#include <string_view>

#include "vellicord/modes/check/Finding.h"

namespace vellicord::check {

// Error: the source has text and the translation is empty. Returns whether
// it found that, since the other rules have nothing to say about an empty
// translation.
bool checkEmpty(std::u16string_view source, std::u16string_view translation, Findings& out);

// Warning: the translation is the source, for a text with words in it.
// Names keep their form across languages ("Koch", "La Pampa", "Kaveh
// Ghazi"), and so do a lone number, a code like "A9" and "%s: %s": the rule
// speaks only for prose: a text of two words or more with two words in
// lower case among them, or one of four letters or more (or a run of
// letters of a script without case, such as Chinese).
void checkUnchanged(std::u16string_view source, std::u16string_view translation, Findings& out);

// Warning: the translation is more than 3 times as long as the source, or
// more than 2.5 times and over 60 characters (code points). A short label
// may well take three times its length in another language ("Home" is
// "Asmeninis aplankas" in Lithuanian), so the translation must also be at
// least 20 characters longer.
void checkLength(std::u16string_view source, std::u16string_view translation, Findings& out);

}  // namespace vellicord::check
