// How the round-trip harness reads a table of ids and texts out of raw fuzz
// bytes, and how the seed generator writes one. The bytes are taken as
// 16-bit code units, low byte first (an odd last byte is ignored); U+FFFF,
// which no packed text may hold, ends an entry. Of each entry the first two
// code units are its id, low half first, and the rest is its text, so that
// every byte string is some table and mutations stay meaningful.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "vellicord/HufCsv/HufCsv.h"

namespace fuzzing {

vellicord::HufCsv::TextTable decodeTableInput(std::span<const std::uint8_t> bytes);

// The input that decodeTableInput reads as this table; texts must not hold
// U+FFFF.
std::vector<std::uint8_t> encodeTableInput(const vellicord::HufCsv::TextTable& table);

}  // namespace fuzzing
