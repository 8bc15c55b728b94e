/*
 * Converts cell text between UTF-16 strings and the UTF-8 form a workbook's XML holds. Writing
 * turns code units XML cannot carry into _xHHHH_ escapes: controls other than tab and line feed,
 * unpaired surrogates, FFFE and FFFF. It writes &, < and > as entities, and escapes an underscore
 * that a reader would otherwise take for the start of an escape. Reading undoes the _xHHHH_
 * escapes and rebuilds surrogate pairs. The other helpers check for blanks at a text's ends,
 * convert to plain UTF-8, and tell whether every line break is CR LF.
 */
#include "vellicord/xlsx/CellText.h"

#include "vellicord/base/Utf16.h"
#include "vellicord/base/Utf8Form.h"
#include "vellicord/xlsx/Workbook.h"

namespace vellicord::xlsx {

namespace {

// The longest form of one code unit: an escape, _xHHHH_.
constexpr std::size_t kLongestForm = 7;

bool isHexDigit(char16_t unit) {
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
}

// Whether a code unit is written as an escape (a surrogate counted as one
// either way: protecting an underscore more often than needed costs nothing).
bool writtenEscaped(char16_t unit) {
    // Carriage return falls below 0x20 and so is escaped too, which keeps it apart from the line
    // ends an XML reader normalises.
    return (unit < 0x20 && unit != u'\t' && unit != u'\n') || text::isSurrogate(unit) || unit >= 0xFFFE;
}

// Whether text at position holds _xHHHH (four hex digits), the start of
// what a reader takes for an escape when an underscore follows.
template <typename Char>
bool escapeStartAt(std::basic_string_view<Char> text, std::size_t position) {
    // The length test also rejects a tail too short for _xHHHH plus one more unit, which protectAt
    // and the decoder read at position + 6.
    if (text.size() - position < 7 || text[position] != '_' || text[position + 1] != 'x') return false;
    for (std::size_t k = 2; k < 6; ++k) {
        if (!isHexDigit(static_cast<char16_t>(text[position + k]))) return false;
    }
    return true;
}

// Whether the underscore at position would read as the start of an escape:
// _xHHHH followed by an underscore, or by a unit whose own escape starts
// with one.
bool protectAt(std::u16string_view text, std::size_t position) {
    // For example, the literal text _x0041_ is written with its first underscore as _x005F_, so a
    // reader gets back _x0041_ rather than A. When a control character or lone surrogate follows
    // instead, that unit's own escape starts with an underscore and closes the pattern just the
    // same.
    return escapeStartAt(text, position) && (text[position + 6] == u'_' || writtenEscaped(text[position + 6]));
}

char* writeEscape(char* out, char16_t unit) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    *out++ = '_';
    *out++ = 'x';
    // Writes four hex digits, highest first; for example, unit 0x1F gives _x001F_.
    for (int shift = 12; shift >= 0; shift -= 4) *out++ = kHex[(unit >> shift) & 0xF];
    *out++ = '_';
    return out;
}

char* writeLiteral(char* out, std::string_view literal) {
    for (char c : literal) *out++ = c;
    return out;
}

unsigned hexValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    // Called only after isHexDigit has accepted c, so folding to lower case leaves one of a to f.
    return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

}  // namespace

void appendCellText(std::string& xml, std::u16string_view text) {
    const std::size_t start = xml.size();
    // The buffer is sized for the worst case, every unit as a 7-byte escape, and cut back at the
    // end. A surrogate pair takes 4 bytes of its 14, and an entity at most 5 of 7.
    xml.resize(start + text.size() * kLongestForm);
    char* out = xml.data() + start;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // From 0x80 on, a valid surrogate pair becomes one 4-byte UTF-8 character, a lone
        // surrogate or FFFE and FFFF become escapes, and any other unit is written as UTF-8.
        if (unit >= 0x80) {
            if (text::isHighSurrogate(unit) && i + 1 < text.size() && text::isLowSurrogate(text[i + 1])) {
                out = text::writeUtf8(out, text::joinSurrogates(unit, text[i + 1]));
                ++i;
            } else if (writtenEscaped(unit)) {
                out = writeEscape(out, unit);
            } else {
                out = text::writeUtf8(out, unit);
            }
        } else if (writtenEscaped(unit)) {
            out = writeEscape(out, unit);
        } else if (unit == u'&') {
            out = writeLiteral(out, "&amp;");
        } else if (unit == u'<') {
            out = writeLiteral(out, "&lt;");
        } else if (unit == u'>') {
            out = writeLiteral(out, "&gt;");
        } else if (unit == u'_' && protectAt(text, i)) {
            out = writeEscape(out, u'_');
        } else {
            *out++ = static_cast<char>(unit);
        }
    }
    xml.resize(static_cast<std::size_t>(out - xml.data()));
}

bool needsPreserve(std::u16string_view text) {
    const auto blank = [](char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\n'; };
    // An empty text needs nothing. Otherwise a space, tab or line feed at either end makes this
    // true.
    return !text.empty() && (blank(text.front()) || blank(text.back()));
}

std::string utf8Of(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (text::isHighSurrogate(text[i]) && i + 1 < text.size() && text::isLowSurrogate(text[i + 1])) {
            c = text::joinSurrogates(text[i], text[i + 1]);
            ++i;
        }
        char bytes[4];
        // writeUtf8 returns the end of what it wrote, so the two pointers give the byte range to
        // append.
        out.append(bytes, text::writeUtf8(bytes, c));
    }
    return out;
}

bool appendDecodedCellText(std::u16string& out, std::string_view utf8) {
    const std::size_t size = utf8.size();
    std::size_t i = 0;
    while (i < size) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            // Decoding mirrors writing: _x0041_ becomes A, and _x005F_ becomes an underscore,
            // which restores text written through protectAt. Hex digits in either case are
            // accepted.
            if (byte == '_' && escapeStartAt(utf8, i) && utf8[i + 6] == '_') {
                out.push_back(static_cast<char16_t>(hexValue(utf8[i + 2]) << 12 | hexValue(utf8[i + 3]) << 8 |
                                                    hexValue(utf8[i + 4]) << 4 | hexValue(utf8[i + 5])));
                i += 7;
            } else {
                out.push_back(byte);
                ++i;
            }
            continue;
        }
        const text::Utf8Character read = text::readUtf8(utf8.substr(i));
        // An invalid UTF-8 sequence stops decoding with false; the units already appended stay in
        // out.
        if (read.length == 0) return false;
        const char32_t value = read.value;
        if (value >= 0x10000) {
            char16_t pair[2];
            text::writeSurrogates(pair, value);
            out.append(pair, 2);
        } else {
            out.push_back(static_cast<char16_t>(value));
        }
        i += read.length;
    }
    return true;
}

bool usesCrLf(std::u16string_view source) {
    bool sawBreak = false;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] != u'\n') continue;
        // A single line feed without a carriage return before it gives false, and so does text
        // with no line feed at all. For example, "a\r\nb" gives true and "a\r\nb\nc" gives false.
        if (i == 0 || source[i - 1] != u'\r') return false;
        sawBreak = true;
    }
    return sawBreak;
}

}  // namespace vellicord::xlsx
