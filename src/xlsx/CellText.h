// A cell's text in a sheet's XML, both ways. XML 1.0 cannot carry most C0
// controls, U+FFFE, U+FFFF or a lone surrogate, and reading XML turns CR
// into LF; Office Open XML writes such a code unit as _xHHHH_ (its hex
// value), and an underscore that starts a literal _xHHHH_ as _x005F_ so
// that it is not taken for an escape.
#pragma once

#include <string>
#include <string_view>

namespace vellicord::xlsx {

// Appends text as an element's content: UTF-8, with &, < and > as
// references and the Office escapes above.
void appendCellText(std::string& xml, std::u16string_view text);

// Whether the element holding text needs xml:space="preserve", without
// which readers may drop leading and trailing blanks.
bool needsPreserve(std::u16string_view text);

// A text as UTF-8 for a message (a header's, a column's name); a lone
// surrogate takes the bytes its value would.
std::string utf8Of(std::u16string_view text);

// Appends a cell's text as an XML reader gives it (UTF-8, references
// resolved) as UTF-16 code units, resolving Office escapes in one pass, so
// that two escaped surrogates make one pair again. False for bytes that are
// not UTF-8.
bool appendDecodedCellText(std::u16string& out, std::string_view utf8);

}  // namespace vellicord::xlsx
