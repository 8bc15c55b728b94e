#include "HufCsv/TextEscapes.h"

namespace HufCsv {
namespace {

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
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
            if (startsWith(field, i + 1, "10")) {
                out.push_back(u'\n');
                i += 3;
            } else if (startsWith(field, i + 1, "13")) {
                out.push_back(u'\r');
                i += 3;
            } else if (startsWith(field, i + 1, "35")) {
                out.push_back(u'#');
                i += 3;
            } else if (startsWith(field, i + 1, "0")) {
                out.push_back(u'\0');
                i += 2;
            } else if (startsWith(field, i + 1, "9")) {
                out.push_back(u'\t');
                i += 2;
            } else {
                out.push_back(u'#');
                ++i;
            }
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
