// The id field of a text table line: trimmed of control bytes and blanks,
// then read as a signed 64-bit integer in decimal or hexadecimal ("$", "x",
// "0x"), of which the low 32 bits are the id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellicord::HufCsv {

// Cuts bytes 0x00 to 0x20 from both ends.
std::string_view trimIdField(std::string_view field);

// The id of a trimmed field, or nothing when it is not a valid integer.
std::optional<std::uint32_t> parseId(std::string_view trimmed);

// Whether a line reads as an entry: an id field that converts, then ";".
bool readsAsEntry(std::string_view line);

// The first line of a text table's content when it reads as an entry: the
// first line is always skipped as the header, so such a table has lost its
// header line and would lose that entry.
std::optional<std::string> firstLineAsEntry(std::string_view content);

}  // namespace vellicord::HufCsv
