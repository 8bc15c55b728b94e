// Runs of text that go between a table and a PO string as they are: plain
// ASCII, the bulk of most tables, checked eight code units (or sixteen
// bytes) at a time where the processor has SSE2 (every x86-64 does) and one
// at a time elsewhere. Each routine stops at the first unit that needs a
// closer look and says how far it got.
#pragma once

#include <cstddef>

namespace vellicord::text {

// Whether a code unit goes into a PO string as one byte, itself: ASCII
// other than the control characters, the quote, the backslash and "#"
// (which may start the NUL escape).
inline bool isPlainPoAscii(char16_t unit) {
    return unit >= 0x20 && unit < 0x80 && unit != u'"' && unit != u'\\' && unit != u'#';
}

// Copies the leading code units of in that are plain to out as bytes;
// returns how many. It may write past them, though not past count bytes
// from out.
std::size_t narrowPlainPoAscii(char* out, const char16_t* in, std::size_t count);

// The index of the first LF in text, or count when there is none.
std::size_t findLineFeed(const char16_t* text, std::size_t count);

// A byte a PO string is checked for once decoded: one that is not ASCII,
// or a NUL. A string of neither needs no closer check.
inline bool needsCheck(unsigned char byte) {
    return byte == 0 || byte >= 0x80;
}

// The index of the first quote or backslash in a PO line, or count when
// there is none: the bytes a quoted string's body ends or escapes at. Sets
// unusual when a byte before it needsCheck().
std::size_t findQuoteOrBackslash(const char* text, std::size_t count, bool& unusual);

}  // namespace vellicord::text
