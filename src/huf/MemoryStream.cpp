/*
 * Reads and writes work over one byte vector and a position: reads stop at the end, writes grow
 * the vector, and clear and assign rewind to zero.
 */
#include "huf/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace huf {

std::size_t MemoryStream::read(void* destination, std::size_t count) {
    const std::size_t taken = std::min(count, remaining());
    if (taken != 0) {
        std::memcpy(destination, bytes_.data() + position_, taken);
    }
    position_ += taken;
    return taken;
}

void MemoryStream::write(const void* source, std::size_t count) {
    if (count == 0) {
        return;
    }
    // A write that starts past the end, after setPosition beyond size, leaves the gap zero-filled
    // by the resize.
    if (position_ + count > bytes_.size()) {
        bytes_.resize(position_ + count);
    }
    std::memcpy(bytes_.data() + position_, source, count);
    position_ += count;
}

void MemoryStream::clear() {
    bytes_.clear();
    position_ = 0;
}

void MemoryStream::assign(std::vector<std::uint8_t>&& bytes) {
    bytes_ = std::move(bytes);
    position_ = 0;
}

}  // namespace huf
