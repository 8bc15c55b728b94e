// Runs of plain ASCII, the bulk of most text tables, moved sixteen or eight
// characters at a time where the processor has SSE2 (every x86-64 does) and
// one at a time elsewhere. Each routine stops at the first character that
// needs a closer look and says how far it got.
#pragma once

#include <cstddef>

namespace vellicord::text {

// Whether a code unit is ASCII that needs no escape: anything but NUL, TAB,
// LF, CR and "#".
inline bool isPlainAscii(char16_t unit) {
    return unit < 0x80 && unit != 0x00 && unit != 0x09 && unit != 0x0A && unit != 0x0D && unit != u'#';
}

// Copies the leading code units of in that are plain ASCII to out as bytes;
// returns how many.
// It may write past them, though not past count bytes from out.
std::size_t narrowPlainAscii(char* out, const char16_t* in, std::size_t count);

// Copies the leading bytes of in that are ASCII other than "#" to out as
// code units; returns how many. It may write past them, though not past
// count code units from out.
std::size_t widenPlainAscii(char16_t* out, const char* in, std::size_t count);

// The index of the first CR or LF in data, or count when there is none.
std::size_t findLineBreak(const char* data, std::size_t count);

}  // namespace vellicord::text
