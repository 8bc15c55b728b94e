// Classes of code units the rules share, walking a UTF-16 text by code
// points, and writing code points as UTF-8.
// Tables may hold unpaired surrogates (the format carries any code unit),
// so a lone half is taken as a code point of its own, never as an error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "vellicord/base/Utf16.h"

namespace vellicord::check {

inline bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

inline bool isAsciiLetter(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

// The code point at index, which moves past it.
inline char32_t nextCodePoint(std::u16string_view text, std::size_t& index) {
    const char16_t unit = text[index++];
    if (text::isHighSurrogate(unit) && index < text.size() && text::isLowSurrogate(text[index])) {
        const char16_t low = text[index++];
        return text::joinSurrogates(unit, low);
    }
    return unit;
}

// Appends the UTF-8 form of a code point; a lone surrogate gets the
// three-byte form the text table uses for it.
void appendUtf8(std::string& out, char32_t codePoint);

std::string toUtf8(std::u16string_view text);

}  // namespace vellicord::check
