#include "HufCsv/TextEscapes.h"

namespace HufCsv {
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
    return rest.starts_with(u"0") || rest.starts_with(u"9") || rest.starts_with(u"10") ||
           rest.starts_with(u"13") || rest.starts_with(u"35");
}

void appendUtf8(std::string& out, char16_t unit) {
    if (unit < 0x80) {
        out.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
        out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

TextFieldResult failAt(std::size_t position, const char* error) {
    return TextFieldResult{false, position, error};
}

}  // namespace

void appendEscapedText(std::string& out, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (const char16_t unit = text[i]) {
            case 0x00: out += "#0"; break;
            case 0x09: out += "#9"; break;
            case 0x0A: out += "#10"; break;
            case 0x0D: out += "#13"; break;
            case u'#': out += hashNeedsEscape(text, i) ? "#35" : "#"; break;
            default: appendUtf8(out, unit); break;
        }
    }
}

TextFieldResult decodeTextField(std::string_view field, std::u16string& out) {
    out.clear();
    const std::size_t size = field.size();
    std::size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(field[i]);
        if (lead == '#') {
            const Escape* escape = escapeAt(field, i);
            out.push_back(escape != nullptr ? escape->unit : u'#');
            i += escape != nullptr ? 1 + escape->digits.size() : 1;
            continue;
        }
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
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
            codePoint -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(codePoint));
        }
        i += length;
    }
    return TextFieldResult{};
}

}  // namespace HufCsv
