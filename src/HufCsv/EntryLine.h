// One line of a text table: the id right-aligned in 12 places, ";", the
// escaped text and CR LF; and the header line that comes before them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vellicord/HufCsv/TextEscapes.h"

namespace vellicord::HufCsv {

constexpr std::string_view kHeaderLine = "Do not remove first line\r\n";

// "%12u;": an unsigned 32-bit id has at most 10 digits, so the field is
// always this long.
constexpr std::size_t kIdWidth = 12;
constexpr std::size_t kIdFieldSize = kIdWidth + 1;
// The line of an empty text: the id field and CR LF.
constexpr std::size_t kShortestEntryLine = kIdFieldSize + 2;

// The most bytes the line of a text of this many code units can take.
constexpr std::size_t maxEntryLineSize(std::size_t units) {
    return kShortestEntryLine + maxEscapedSize(units);
}

// Writes "%12u;", the line up to its text, at out (kIdFieldSize bytes).
char* writeIdField(char* out, std::uint32_t id);

// Writes the line at out, which has room for maxEntryLineSize(text.size())
// bytes, and returns the end of what it wrote.
char* writeEntryLine(char* out, std::uint32_t id, std::u16string_view text);

}  // namespace vellicord::HufCsv
