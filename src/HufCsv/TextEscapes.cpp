// Both directions run over a whole table of texts, so runs of plain ASCII
// (nearly every byte of most tables) are moved in blocks; escapes and
// multi-byte sequences take the slower path one character at a time.
#include "vellicord/HufCsv/TextEscapes.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "vellicord/base/AsciiRuns.h"
#include "vellicord/base/Utf16.h"
#include "vellicord/base/Utf8Form.h"

namespace vellicord::HufCsv {
namespace {

struct Escape {
    std::string_view digits;
    char16_t unit;
};

// No escape's digits begin another's, so the order does not matter.
constexpr Escape kEscapes[] = {{"0", u'\0'}, {"9", u'\t'}, {"10", u'\n'}, {"13", u'\r'}, {"35", u'#'}};

// The escape that the "#" at position hash starts, if any.
const Escape* escapeAt(std::string_view field, std::size_t hash) {
    const std::string_view rest = field.substr(hash + 1);
    for (const Escape& escape : kEscapes) {
        if (rest.starts_with(escape.digits)) {
            return &escape;
        }
    }
    return nullptr;
}

// A literal "#" needs escaping only where it would otherwise start one.
bool hashNeedsEscape(std::u16string_view text, std::size_t hash) {
    const std::u16string_view rest = text.substr(hash + 1);
    return std::any_of(std::begin(kEscapes), std::end(kEscapes), [rest](const Escape& escape) {
        return rest.size() >= escape.digits.size() &&
               std::equal(escape.digits.begin(), escape.digits.end(), rest.begin());
    });
}

char* put(char* out, std::string_view text) {
    for (const char c : text) *out++ = c;
    return out;
}

using text::isHighSurrogate;
using text::isLowSurrogate;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

TextFieldResult failAt(std::size_t position, const char* error) {
    return TextFieldResult{false, position, error};
}

}  // namespace

std::size_t writeFixedForm(char16_t unit, char* out) {
    switch (unit) {
        case 0x00:
            return static_cast<std::size_t>(put(out, "#0") - out);
        case 0x09:
            return static_cast<std::size_t>(put(out, "#9") - out);
        case 0x0A:
            return static_cast<std::size_t>(put(out, "#10") - out);
        case 0x0D:
            return static_cast<std::size_t>(put(out, "#13") - out);
        case u'#':
            return 0;
        default:
            if (text::isSurrogate(unit)) return 0;
            return static_cast<std::size_t>(text::writeUtf8(out, unit) - out);
    }
}

char* writeEscapedText(char* out, std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t plain = text::narrowPlainAscii(out, text.data() + i, text.size() - i);
        out += plain;
        i += plain;
        // Then the run of characters that are not plain ASCII, which in CJK
        // tables is most of the text.
        for (; i < text.size() && !text::isPlainAscii(text[i]); ++i) {
            const char16_t unit = text[i];
            if (const std::size_t fixed = writeFixedForm(unit, out); fixed != 0) {
                out += fixed;
            } else if (unit == u'#') {
                out = put(out, hashNeedsEscape(text, i) ? "#35" : "#");
            } else if (text::isHighSurrogate(unit) && i + 1 < text.size() && text::isLowSurrogate(text[i + 1])) {
                out = text::writeUtf8(out, text::joinSurrogates(unit, text[i + 1]));
                ++i;
            } else {
                // A lone surrogate, in the three bytes the import reads
                // back to the same code unit.
                out = text::writeUtf8(out, unit);
            }
        }
    }
    return out;
}

TextFieldResult decodeTextField(std::string_view field, huf::CodeUnitBuffer& out) {
    const std::size_t size = field.size();
    // No byte gives more than one code unit, a four-byte sequence aside,
    // which gives two.
    char16_t* const start = out.room(size);
    char16_t* written = start;
    bool holdsUFFFF = false;
    std::size_t i = 0;
    while (i < size) {
        const std::size_t plain = text::widenPlainAscii(written, field.data() + i, size - i);
        written += plain;
        i += plain;
        if (i == size) break;
        const auto lead = static_cast<unsigned char>(field[i]);
        if (lead == '#') {
            const Escape* escape = escapeAt(field, i);
            *written++ = escape != nullptr ? escape->unit : u'#';
            i += escape != nullptr ? 1 + escape->digits.size() : 1;
            continue;
        }
        // A two-byte sequence, most of what is not ASCII in Latin and
        // Cyrillic scripts, skips the general loop below (whose checks it
        // passes).
        if (lead >= 0xC0 && lead <= 0xDF && i + 1 < size && isContinuation(static_cast<unsigned char>(field[i + 1]))) {
            *written++ =
                static_cast<char16_t>(((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(field[i + 1]) & 0x3Fu));
            i += 2;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead >= 0xC0 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            length = 4;
            codePoint = lead & 0x07u;
        } else {
            return failAt(i, "invalid UTF-8 lead byte");
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= size) {
                return failAt(i, "incomplete UTF-8 sequence");
            }
            const auto next = static_cast<unsigned char>(field[i + k]);
            if (!isContinuation(next)) {
                return failAt(i + k, "invalid UTF-8 continuation byte");
            }
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        if (codePoint > 0x10FFFF) {
            return failAt(i, "UTF-8 sequence beyond U+10FFFF");
        }
        if (codePoint >= 0x10000) {
            written = text::writeSurrogates(written, codePoint);
        } else {
            holdsUFFFF = holdsUFFFF || codePoint == 0xFFFF;
            *written++ = static_cast<char16_t>(codePoint);
        }
        i += length;
    }
    out.extend(static_cast<std::size_t>(written - start));
    TextFieldResult result;
    result.holdsUFFFF = holdsUFFFF;
    return result;
}

}  // namespace vellicord::HufCsv
