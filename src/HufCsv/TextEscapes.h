// The text field's escapes and its UTF-8 form. Export writes a surrogate pair
// as the four-byte sequence of its character, so that a text of well-formed
// UTF-16 becomes valid UTF-8 that editors and iconv keep as it is; a lone
// surrogate, which UTF-8 cannot carry, takes the three bytes of its value,
// so any code unit sequence survives. Import reads both. Characters a line
// cannot hold are escaped in the "#<decimal>" style the format has always
// used for NUL and TAB.
#pragma once

#include <cstddef>
#include <string_view>

#include "vellicord/huf/memory/CodeUnitBuffer.h"

namespace vellicord::HufCsv {

// The most bytes the escaped UTF-8 form of a text of this many code units
// can take: three per code unit, for an escape as for a UTF-8 sequence.
constexpr std::size_t maxEscapedSize(std::size_t units) {
    return 3 * units;
}

// Writes the escaped UTF-8 form of text at out, which has room for
// maxEscapedSize(text.size()) bytes, and returns the end of what it wrote.
char* writeEscapedText(char* out, std::u16string_view text);

// Writes the escaped UTF-8 form of a code unit that does not depend on the
// units around it (every unit but "#" and the surrogates) at out, which has
// room for three bytes; returns its length, or 0 for those others.
std::size_t writeFixedForm(char16_t unit, char* out);

// Result of reading a text field: on failure, what went wrong and the byte
// position in the field (from 0) where it did.
struct TextFieldResult {
    bool ok = true;
    std::size_t errorPosition = 0;
    const char* error = nullptr;
    // Whether the text holds U+FFFF, which no table can pack.
    bool holdsUFFFF = false;
};

// Decodes an escaped UTF-8 text field and appends its code units to out;
// on failure what was appended is unspecified.
TextFieldResult decodeTextField(std::string_view field, huf::CodeUnitBuffer& out);

}  // namespace vellicord::HufCsv
