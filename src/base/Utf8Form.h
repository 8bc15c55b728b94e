// The UTF-8 form of a character, as every writer of texts puts it out: the
// text table, the PO file and the checks' messages and character lists. A
// lone surrogate, which UTF-8 has no form for, takes the three bytes its
// value would take, so that a reader that allows them (the text table's)
// gets the same code unit back; writers that must refuse one do so before.
#pragma once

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

}  // namespace vellicord::text
