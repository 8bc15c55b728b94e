// Writes a packed stream bit by bit in the container's order: bit k of the
// stream is bit (k mod 8) of byte (k div 8). Lets tests spell out streams as
// the branches a walk takes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace testing_support {

class BitWriter {
public:
    // Appends bits given as a string of '0' and '1', first bit first.
    BitWriter& bits(std::string_view branches) {
        for (const char c : branches) {
            if (bitCount_ % 8 == 0) {
                bytes_.push_back(0);
            }
            if (c == '1') {
                bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (1u << (bitCount_ % 8)));
            }
            ++bitCount_;
        }
        return *this;
    }
    std::uint32_t bitCount() const { return bitCount_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint32_t bitCount_ = 0;
};

}  // namespace testing_support
