// A table's text and the string a PO file holds for it. PO strings cannot
// carry NUL (gettext ends a string there), and every table with a reserved
// id holds one, since the converter's notice ends in NUL. So the PO form of a
// text writes NUL as "#0" and protects a literal "#" that would otherwise
// read as an escape ("#" followed by "0" or "35") as "#35", the text table's
// own escapes for these two characters. TAB, CR and LF need no such escape:
// PO has its own ("\t", "\r", "\n"), and keeping them out of the "#" rule
// leaves "#9" and "#10" in texts as translators wrote them.
//
// A PO file is UTF-8, which cannot carry a lone surrogate; such a text is
// refused rather than changed. The PO form is written by PoWriter, straight
// from UTF-16 as it escapes the string; this reads it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vellicord/huf/memory/CodeUnitBuffer.h"

namespace vellicord::po {

// The index of text's first lone surrogate, or npos.
std::size_t findLoneSurrogate(std::u16string_view text);

// Result of turning a PO string into a table's text.
struct TableTextResult {
    // Whether the text holds U+FFFF, which no table can pack.
    bool holdsUFFFF = false;
};

// Appends the table text of a PO string, which must be valid UTF-8 (the PO
// reader checks it), to out: "#0" becomes NUL, "#35" a "#".
TableTextResult appendTableText(std::string_view poText, huf::CodeUnitBuffer& out);

// The table text of a PO string, as appendTableText gives it.
std::u16string toTableText(std::string_view poText);

// The message for a text that a PO file cannot hold.
std::string loneSurrogateMessage(std::uint32_t id, char16_t unit);

}  // namespace vellicord::po
