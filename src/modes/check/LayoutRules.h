// The rules about a text's shape rather than its words: line breaks at its
// ends (a lost trailing break runs two dialog lines into one, an extra one
// pushes the next line out of the box), line breaks inside it, blanks at
// its ends, and doubled blanks. A break is LF, CR, or CR LF taken as one.
#pragma once

#include <string_view>

#include "vellicord/modes/check/Finding.h"

namespace vellicord::check {

// Error: a leading or trailing line break in one text and not the other.
void checkNewlineEnds(std::u16string_view source, std::u16string_view translation, Findings& out);

// Warning: the number of line breaks inside the text (not counting those at
// its ends) differs; re-wrapping a dialog text to fit is normal, so this
// alone is no error.
void checkNewlines(std::u16string_view source, std::u16string_view translation, Findings& out);

// Warning: one text begins (ends) with a blank and the other does not.
void checkBlanks(std::u16string_view source, std::u16string_view translation, Findings& out);

// Warning: the translation has two blanks in a row between words and the
// source has none; blanks that indent a line, or stand at an end (the
// blanks rule's), are layout.
void checkDoubleBlank(std::u16string_view source, std::u16string_view translation, Findings& out);

}  // namespace vellicord::check
