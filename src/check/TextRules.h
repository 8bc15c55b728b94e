// The rules about a translation as a whole: missing, left as the source,
// or far longer than the source (text that overflows its box or is cut off).
#pragma once

#include <string_view>

#include "check/Finding.h"

namespace check {

// Error: the source has text and the translation is empty. Returns whether
// it found that, since the other rules have nothing to say about an empty
// translation.
bool checkEmpty(std::u16string_view source, std::u16string_view translation, Findings& out);

// Warning: the translation is the source, for a text with letters in it
// (a lone number or "%s: %s" is the same in every language).
void checkUnchanged(std::u16string_view source, std::u16string_view translation, Findings& out);

// Warning: the translation is more than 3 times as long as the source, or
// more than 2.5 times and over 60 characters (code points).
void checkLength(std::u16string_view source, std::u16string_view translation, Findings& out);

}  // namespace check
