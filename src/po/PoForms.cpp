// One switch for the units that a PO string escapes; UTF-8 for the rest.
// The runs of plain ASCII between them go through the block-wise copy.
#include "po/PoForms.h"

#include <cstdint>
#include <cstring>

#include "huf/Utf16.h"
#include "po/PlainRuns.h"

namespace po {
namespace {

using huf::isHighSurrogate;
using huf::isLowSurrogate;

std::size_t putEscape(char* out, char letter) {
    out[0] = '\\';
    out[1] = letter;
    return 2;
}

char* put(char* out, std::string_view bytes) {
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

}  // namespace

std::size_t writeFixedPoForm(char16_t unit, char* out) {
    switch (unit) {
        case u'\0':
            return static_cast<std::size_t>(put(out, "#0") - out);
        case u'\a':
            return putEscape(out, 'a');
        case u'\b':
            return putEscape(out, 'b');
        case u'\t':
            return putEscape(out, 't');
        case u'\n':
            return putEscape(out, 'n');
        case u'\v':
            return putEscape(out, 'v');
        case u'\f':
            return putEscape(out, 'f');
        case u'\r':
            return putEscape(out, 'r');
        case u'"':
            return putEscape(out, '"');
        case u'\\':
            return putEscape(out, '\\');
        case u'#':
            return 0;
        default:
            break;
    }
    if (unit < 0x80) {
        // gettext writes the other control characters as they are.
        out[0] = static_cast<char>(unit);
        return 1;
    }
    if (unit < 0x800) {
        out[0] = static_cast<char>(0xC0 | (unit >> 6));
        out[1] = static_cast<char>(0x80 | (unit & 0x3F));
        return 2;
    }
    if (isHighSurrogate(unit) || isLowSurrogate(unit)) return 0;
    out[0] = static_cast<char>(0xE0 | (unit >> 12));
    out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (unit & 0x3F));
    return 3;
}

std::size_t writePoCodeForm(char16_t unit, char* out) {
    return unit == u'\n' ? 0 : writeFixedPoForm(unit, out);
}

char* writePoUnits(char* out, std::u16string_view units, bool atStart, TextShape& shape) {
    const std::size_t size = units.size();
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t plain = narrowPlainPoAscii(out, units.data() + i, size - i);
        out += plain;
        i += plain;
        if (i == size) break;
        const char16_t unit = units[i];
        if (unit == u'\n') {
            if (atStart && i == 0) shape.startsWithBreak = true;
            if (i + 1 < size) {
                out = put(out, "\\n\"\n\"");
                shape.spansLines = true;
            } else {
                out = put(out, "\\n");
                shape.endsWithBreak = true;
            }
        } else if (const std::size_t fixed = writeFixedPoForm(unit, out); fixed != 0) {
            out += fixed;
        } else if (unit == u'#') {
            out = put(out, hashNeedsEscape(units, i) ? "#35" : "#");
        } else if (isHighSurrogate(unit) && i + 1 < size && isLowSurrogate(units[i + 1])) {
            const char32_t codePoint = huf::joinSurrogates(unit, units[i + 1]);
            *out++ = static_cast<char>(0xF0 | (codePoint >> 18));
            *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
            ++i;
        } else {
            if (!shape.loneSurrogate) shape.loneSurrogate = unit;
            *out++ = static_cast<char>(0xE0 | (unit >> 12));
            *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

}  // namespace po
