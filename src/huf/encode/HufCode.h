// The Huffman code of one code unit: bit 0 is the branch taken at the root.
// Codes of uneven tables can outgrow 32 bits (weights up to 2^31 allow a depth
// in the forties), so the value is kept in 64 bits.
#pragma once

#include <cstdint>

namespace vellicord::huf {

struct HufCode {
    std::uint64_t value = 0;
    std::uint8_t length = 0;
    friend bool operator==(const HufCode&, const HufCode&) = default;
};

}  // namespace vellicord::huf
