// The UTF-8 form of a character, as every writer of texts puts it out (the
// text table, the PO file and the checks' messages and character lists),
// and one character read back where a reader takes a sequence at a time. A
// lone surrogate, which UTF-8 has no form for, takes the three bytes its
// value would take, so that a reader that allows them (the text table's)
// gets the same code unit back; writers that must refuse one do so before.
#pragma once

#include <cstddef>
#include <string_view>

namespace vellicord::text {

// Writes the 1 to 4 bytes of value; returns where they end.
inline char* writeUtf8(char* out, char32_t value) {
    if (value < 0x80) {
        *out++ = static_cast<char>(value);
    } else if (value < 0x800) {
        *out++ = static_cast<char>(0xC0 | (value >> 6));
        *out++ = static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (value >> 12));
        *out++ = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (value & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (value >> 18));
        *out++ = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (value & 0x3F));
    }
    return out;
}

// The character a UTF-8 sequence at the start of bytes encodes, and its
// length; length 0 where the bytes there are none (an ASCII byte is one,
// of length 1). Strict as a PO file and XML need it: shortest forms only,
// no surrogates, nothing beyond U+10FFFF.
struct Utf8Character {
    char32_t value = 0;
    std::size_t length = 0;
};
inline Utf8Character readUtf8(std::string_view bytes) {
    if (bytes.empty()) return {};
    const auto byte = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t value = 0, least = 0;
    if (byte < 0x80) return {byte, 1};
    if (byte >= 0xC2 && byte <= 0xDF) {
        length = 2, value = byte & 0x1F, least = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        length = 3, value = byte & 0x0F, least = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        length = 4, value = byte & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (bytes.size() < length) return {};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[k]);
        if ((next & 0xC0) != 0x80) return {};
        value = value << 6 | (next & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
    return {value, length};
}

}  // namespace vellicord::text
