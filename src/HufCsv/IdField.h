// The id field of a text table line: trimmed of control bytes and blanks,
// then read as a signed 64-bit integer in decimal or hexadecimal ("$", "x",
// "0x"), of which the low 32 bits are the id.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vellicord::HufCsv {

// Cuts bytes 0x00 to 0x20 from both ends.
std::string_view trimIdField(std::string_view field);

// The id of a trimmed field, or nothing when it is not a valid integer.
std::optional<std::uint32_t> parseId(std::string_view trimmed);

}  // namespace vellicord::HufCsv
