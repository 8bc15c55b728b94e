// Both directions run over whole tables, so each works on a buffer sized
// for the worst case once and writes through a pointer, not char by char
// through the string's growth checks.
#include "po/TableText.h"

#include <cstring>

namespace po {
namespace {

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A literal "#" needs "#35" only where the reader would take it for an
// escape.
template <typename Text>
bool hashNeedsEscape(const Text& text, std::size_t hash) {
    const std::size_t rest = text.size() - hash - 1;
    if (rest >= 1 && text[hash + 1] == '0') return true;
    return rest >= 2 && text[hash + 1] == '3' && text[hash + 2] == '5';
}

}  // namespace

std::size_t findLoneSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0xD800 || unit > 0xDFFF) continue;
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            ++i;
            continue;
        }
        return i;
    }
    return std::u16string_view::npos;
}

bool appendPoText(std::u16string_view text, std::string& out) {
    const std::size_t start = out.size();
    // Three bytes per unit at most: "#35", "#0" and a three-byte sequence;
    // a surrogate pair gives four bytes for two units.
    out.resize(start + 3 * text.size());
    char* const first = out.data() + start;
    char* o = first;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            if (unit == 0) {
                *o++ = '#';
                *o++ = '0';
            } else if (unit == '#' && hashNeedsEscape(text, i)) {
                std::memcpy(o, "#35", 3);
                o += 3;
            } else {
                *o++ = static_cast<char>(unit);
            }
        } else if (unit < 0x800) {
            *o++ = static_cast<char>(0xC0 | (unit >> 6));
            *o++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            *o++ = static_cast<char>(0xE0 | (unit >> 12));
            *o++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (isHighSurrogate(unit) && i + 1 < size && isLowSurrogate(text[i + 1])) {
            const std::uint32_t codePoint = 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                                            (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00);
            *o++ = static_cast<char>(0xF0 | (codePoint >> 18));
            *o++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (codePoint & 0x3F));
            ++i;
        } else {
            out.resize(start);
            return false;
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return true;
}

TableTextResult appendTableText(std::string_view poText, huf::CodeUnitBuffer& out) {
    TableTextResult result;
    char16_t* const first = out.room(poText.size());
    char16_t* o = first;
    const auto* p = reinterpret_cast<const unsigned char*>(poText.data());
    const auto* const end = p + poText.size();
    while (p < end) {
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
            result.holdsUFFFF = result.holdsUFFFF || unit == 0xFFFF;
            *o++ = unit;
            p += 3;
        } else {
            const std::uint32_t codePoint =
                ((lead & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu)) - 0x10000;
            *o++ = static_cast<char16_t>(0xD800 + (codePoint >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
            p += 4;
        }
    }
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
    for (int shift = 12; shift >= 0; shift -= 4) hex += digits[(unit >> shift) & 0xF];
    return "The text of entry " + std::to_string(id) + " holds a lone surrogate (" + hex +
           "), which a PO file cannot carry; fix the text in the text table first";
}

}  // namespace po
