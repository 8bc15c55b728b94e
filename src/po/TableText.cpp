// Runs over whole tables, so it works on a buffer sized for the worst case
// once and writes through a pointer, not char by char through the buffer's
// growth checks; runs of plain ASCII are widened a block at a time.
#include "vellicord/po/TableText.h"

#include "vellicord/base/AsciiRuns.h"
#include "vellicord/base/Utf16.h"

namespace vellicord::po {
// Returns the index of the first surrogate that is not a high one directly followed by a low one,
// or npos when every surrogate is paired; for the units a, U+D800, b it returns 1, and a low
// surrogate met first counts as lone.
std::size_t findLoneSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (!text::isSurrogate(unit)) continue;
        if (text::isHighSurrogate(unit) && i + 1 < text.size() && text::isLowSurrogate(text[i + 1])) {
            // Steps over the pair's low half so that it is not tested again on its own.
            ++i;
            continue;
        }
        return i;
    }
    return std::u16string_view::npos;
}

// Turns a PO string back into table text: "#0" gives U+0000, "#35" gives "#", and any other "#"
// stays. Room for one unit per byte suffices because no UTF-8 sequence yields more units than it
// has bytes; four bytes give a surrogate pair.
TableTextResult appendTableText(std::string_view poText, huf::CodeUnitBuffer& out) {
    TableTextResult result;
    char16_t* const first = out.room(poText.size());
    char16_t* o = first;
    const auto* p = reinterpret_cast<const unsigned char*>(poText.data());
    const auto* const end = p + poText.size();
    while (p < end) {
        // The widening copies a run of plain ASCII and returns how many bytes it took, so each
        // pass of the loop then handles one character that needs care.
        const std::size_t plain =
            text::widenPlainAscii(o, reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
        o += plain;
        p += plain;
        if (p == end) break;
        const unsigned char lead = *p;
        if (lead < 0x80) {
            if (lead == '#' && end - p >= 2 && p[1] == '0') {
                *o++ = u'\0';
                p += 2;
            } else if (lead == '#' && end - p >= 3 && p[1] == '3' && p[2] == '5') {
                *o++ = u'#';
                p += 3;
            } else {
                *o++ = lead;
                ++p;
            }
        } else if (lead < 0xE0) {
            *o++ = static_cast<char16_t>((lead & 0x1Fu) << 6 | (p[1] & 0x3Fu));
            p += 2;
        } else if (lead < 0xF0) {
            const auto unit = static_cast<char16_t>((lead & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu));
            // Notes in the result whether any three-byte sequence decoded to U+FFFF.
            result.holdsUFFFF = result.holdsUFFFF || unit == 0xFFFF;
            *o++ = unit;
            p += 3;
        } else {
            o = text::writeSurrogates(
                o, (lead & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu));
            p += 4;
        }
    }
    // Only the units actually written are kept, not the worst-case room.
    out.extend(static_cast<std::size_t>(o - first));
    return result;
}

std::u16string toTableText(std::string_view poText) {
    huf::CodeUnitBuffer units;
    appendTableText(poText, units);
    return std::u16string(units.data(), units.size());
}

std::string loneSurrogateMessage(std::uint32_t id, char16_t unit) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex = "U+";
    // Four hex digits, from the top nibble down, so unit 0xDC05 gives "U+DC05".
    for (int shift = 12; shift >= 0; shift -= 4) hex += digits[(unit >> shift) & 0xF];
    return "The text of entry " + std::to_string(id) + " holds a lone surrogate (" + hex +
           "), which a PO file cannot carry; fix the text in the text table first";
}

}  // namespace vellicord::po
