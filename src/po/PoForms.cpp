// One switch for the units that a PO string escapes; UTF-8 for the rest.
// The runs of plain ASCII between them go through the block-wise copy.
#include "vellicord/po/PoForms.h"

#include <cstdint>
#include <cstring>

#include "vellicord/base/PlainRuns.h"
#include "vellicord/base/Utf16.h"
#include "vellicord/base/Utf8Form.h"
#include "vellicord/po/PoEscapes.h"

namespace vellicord::po {
namespace {

using text::isHighSurrogate;
using text::isLowSurrogate;

std::size_t putEscape(char* out, char letter) {
    out[0] = '\\';
    out[1] = letter;
    return 2;
}

}  // namespace

std::size_t writeFixedPoForm(char16_t unit, char* out) {
    if (unit == u'\0') return static_cast<std::size_t>(putBytes(out, "#0") - out);
    if (unit == u'#') return 0;
    if (unit < 0x80 && kEscapeLetter[unit] != 0) return putEscape(out, kEscapeLetter[unit]);
    // A surrogate's form depends on the unit after it.
    if (text::isSurrogate(unit)) return 0;
    // gettext writes the other control characters as they are.
    return static_cast<std::size_t>(text::writeUtf8(out, unit) - out);
}

std::size_t writePoCodeForm(char16_t unit, char* out) {
    return unit == u'\n' ? 0 : writeFixedPoForm(unit, out);
}

char* writePoUnits(char* out, std::u16string_view units, bool atStart, TextShape& shape) {
    const std::size_t size = units.size();
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t plain = text::narrowPlainPoAscii(out, units.data() + i, size - i);
        out += plain;
        i += plain;
        if (i == size) break;
        const char16_t unit = units[i];
        if (unit == u'\n') {
            if (atStart && i == 0) shape.startsWithBreak = true;
            if (i + 1 < size) {
                out = putBytes(out, "\\n\"\n\"");
                shape.spansLines = true;
            } else {
                out = putBytes(out, "\\n");
                shape.endsWithBreak = true;
            }
        } else if (const std::size_t fixed = writeFixedPoForm(unit, out); fixed != 0) {
            out += fixed;
        } else if (unit == u'#') {
            out = putBytes(out, hashNeedsEscape(units, i) ? "#35" : "#");
        } else if (text::isHighSurrogate(unit) && i + 1 < size && text::isLowSurrogate(units[i + 1])) {
            out = text::writeUtf8(out, text::joinSurrogates(unit, units[i + 1]));
            ++i;
        } else {
            if (!shape.loneSurrogate) shape.loneSurrogate = unit;
            out = text::writeUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace vellicord::po
