// UTF-8 validity as a PO file needs it: shortest forms only, no surrogates,
// nothing beyond U+10FFFF. Runs of ASCII, nearly all of most files, are
// skipped many bytes at a time (Utf8.cpp).
#pragma once

#include <cstddef>
#include <string_view>

namespace vellicord::text {

// The byte position of the first invalid sequence, or npos.
std::size_t findInvalidUtf8(std::string_view text);

}  // namespace vellicord::text
