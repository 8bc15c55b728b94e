// The PO form of a table's text, code unit by code unit: the bytes each
// unit takes inside a quoted PO string (TableText.h says why "#" and NUL
// take the text table's escapes). Most units have a form of their own,
// which a decoder can look up with their codes (huf::CodeDecoder's forms);
// the rest depend on the units around them and are written from a few
// units at once. Both the writer of PO entries and the runs that decode a
// HUF file's texts straight into PO strings write them through here, so
// that the two cannot differ.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

namespace vellicord::po {

// Copies bytes to out, which has room for them; returns the end.
inline char* putBytes(char* out, std::string_view bytes) {
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

// Writes the form of a unit that does not depend on the units around it
// (every unit but "#" and the surrogates) at out, which has room for three
// bytes; returns its length, or 0 for those others.
std::size_t writeFixedPoForm(char16_t unit, char* out);

// The same, but 0 for LF too: for a decoder's lookups, which leave a line
// break to writePoUnits, since whether it ends a line of a string that
// spans lines depends on whether more follows.
std::size_t writePoCodeForm(char16_t unit, char* out);

// What the writing of a text's quoted string learns of the text.
struct TextShape {
    // A line break stands before the last unit: the string is written as
    // lines behind an empty first one.
    bool spansLines = false;
    bool startsWithBreak = false;
    bool endsWithBreak = false;
    // The first lone surrogate, which a PO string cannot carry.
    std::optional<char16_t> loneSurrogate;
};

// The most bytes writePoUnits writes for this many units.
constexpr std::size_t maxPoUnitsSize(std::size_t units) {
    return 5 * units;
}

// Writes the forms of units, the rest of a text or a part of it that holds
// every unit its forms depend on: the two after a "#", the one after a high
// surrogate or a line break, unless the text ends first. atStart says that
// units begins the text. A line break before the end is written with the
// quote, line end and quote that continue the string on a new line; it and
// the others are noted in shape. A lone surrogate is written as its three
// bytes, which the caller must not let out. Returns the end of what it wrote.
char* writePoUnits(char* out, std::u16string_view units, bool atStart, TextShape& shape);

// Whether the "#" at units[at] needs its escape, being followed by "0" or
// "35" (with all of those that units holds).
inline bool hashNeedsEscape(std::u16string_view units, std::size_t at) {
    return (at + 1 < units.size() && units[at + 1] == u'0') ||
           (at + 2 < units.size() && units[at + 1] == u'3' && units[at + 2] == u'5');
}

}  // namespace vellicord::po
