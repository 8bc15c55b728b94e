// A block of bytes that grows as lines are written into it, reused from
// run to run by the writers that format many entries at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace vellicord {

class LineBlock {
public:
    void clear() { used_ = 0; }
    // Room for count more bytes; advance() takes what was written.
    char* room(std::size_t count) {
        if (capacity_ - used_ < count) grow(count);
        return data_.get() + used_;
    }
    void advance(char* end) { used_ = static_cast<std::size_t>(end - data_.get()); }
    std::span<const std::uint8_t> bytes() const { return {reinterpret_cast<const std::uint8_t*>(data_.get()), used_}; }

private:
    void grow(std::size_t count);

    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

}  // namespace vellicord
