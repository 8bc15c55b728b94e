// UTF-8 validity as a PO file needs it: shortest forms only, no surrogates,
// nothing beyond U+10FFFF. Runs of ASCII, nearly all of most files, are
// skipped many bytes at a time (Utf8.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellicord::text {

// The byte position of the first invalid sequence, or npos.
std::size_t findInvalidUtf8(std::string_view text);

// The UTF-16 code units of valid UTF-8 (a reader has checked it).
std::u16string utf16Of(std::string_view utf8);
// Appends the UTF-8 form of UTF-16 text; false, with out unspecified, for
// a lone surrogate, which UTF-8 has no form for.
bool appendUtf8(std::u16string_view text, std::string& out);

}  // namespace vellicord::text
