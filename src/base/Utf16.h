// The surrogates of UTF-16, the form of a HUF file's texts: a character
// above U+FFFF takes a high surrogate and a low one after it. A surrogate
// without its partner is still a code unit of its text, which every reader
// and writer of texts keeps as it is.
#pragma once

namespace vellicord::text {

inline bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

inline bool isSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The character of a high surrogate and the low one after it.
inline char32_t joinSurrogates(char16_t high, char16_t low) {
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
}

// Writes the two surrogates of a character above U+FFFF; returns where
// they end.
inline char16_t* writeSurrogates(char16_t* out, char32_t character) {
    const char32_t offset = character - 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (offset >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    return out + 2;
}

}  // namespace vellicord::text
