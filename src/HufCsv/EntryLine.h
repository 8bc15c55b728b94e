// One line of a text table: the id right-aligned in 12 places, ";", the
// escaped text and CR LF; and the header line that comes before them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "HufCsv/TextEscapes.h"

namespace HufCsv {

constexpr std::string_view kHeaderLine = "Do not remove first line\r\n";

// The most bytes the line of a text of this many code units can take.
constexpr std::size_t maxEntryLineSize(std::size_t units) {
    // "%12u;" and CR LF around the text.
    return 15 + maxEscapedSize(units);
}

// Writes "%12u;", the line up to its text, at out (13 bytes).
char* writeIdField(char* out, std::uint32_t id);

// Writes the line at out, which has room for maxEntryLineSize(text.size())
// bytes, and returns the end of what it wrote.
char* writeEntryLine(char* out, std::uint32_t id, std::u16string_view text);

}  // namespace HufCsv
