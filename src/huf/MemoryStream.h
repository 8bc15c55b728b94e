// A growable byte buffer with a read/write position. Reads near the end take
// fewer bytes instead of failing, which is what the container reader relies on
// to notice short files only where the format says it must.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace huf {

class MemoryStream {
public:
    // Copies up to count bytes from the position on; returns how many it took.
    std::size_t read(void* destination, std::size_t count);
    // Overwrites from the position on and grows the buffer as needed.
    void write(const void* source, std::size_t count);

    std::size_t position() const { return position_; }
    void setPosition(std::size_t position) { position_ = position; }
    std::size_t size() const { return bytes_.size(); }
    std::size_t remaining() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }
    void clear();

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    // Hands the buffer over whole, so large files are not copied once more.
    void assign(std::vector<std::uint8_t>&& bytes);
    std::vector<std::uint8_t>& buffer() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace huf
