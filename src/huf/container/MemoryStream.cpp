// Writing past the end grows the buffer by doubling, through the large-page
// reservation, so that saving a large table moves it a few times at most.
#include "vellicord/huf/container/MemoryStream.h"

#include "vellicord/base/HugePages.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vellicord::huf {

// Calls ownBytes first, so a stream showing shared code units copies them before any write and
// never changes the shared block.
void MemoryStream::write(const void* source, std::size_t count) {
    if (count == 0) {
        return;
    }
    ownBytes();
    if (position_ + count > bytes_.size()) {
        if (position_ + count > bytes_.capacity()) {
            // Growth at least doubles capacity: with capacity 100, position 90 and count 20, room
            // becomes max(110, 200) = 200.
            platform::reserveLarge(bytes_, std::max(position_ + count, bytes_.capacity() * 2));
        }
        // Only grows the size; a write that ends inside the current bytes overwrites them and
        // keeps what follows.
        bytes_.resize(position_ + count);
    }
    std::memcpy(bytes_.data() + position_, source, count);
    position_ += count;
}

void MemoryStream::reserve(std::size_t bytes) {
    ownBytes();
    platform::reserveLarge(bytes_, bytes);
}

void MemoryStream::clear() {
    bytes_.clear();
    units_.reset();
    position_ = 0;
}

std::span<const std::uint8_t> MemoryStream::bytes() const {
    if (units_) {
        return {reinterpret_cast<const std::uint8_t*>(units_->data()), units_->size() * sizeof(char16_t)};
    }
    return bytes_;
}

void MemoryStream::assign(std::vector<std::uint8_t>&& bytes) {
    bytes_ = std::move(bytes);
    units_.reset();
    position_ = 0;
}

std::vector<std::uint8_t> MemoryStream::takeBytes() {
    ownBytes();
    position_ = 0;
    return std::move(bytes_);
}

void MemoryStream::assignCodeUnits(std::shared_ptr<const CodeUnitBuffer> units) {
    bytes_.clear();
    units_.reset();
    position_ = 0;
    // Little-endian memory already holds each char16_t low byte first, so the block is shown as it
    // is; otherwise each unit is split into low then high byte.
    if constexpr (std::endian::native == std::endian::little) {
        units_ = std::move(units);
    } else {
        bytes_.reserve(units->size() * 2);
        for (const char16_t unit : units->units()) {
            bytes_.push_back(static_cast<std::uint8_t>(unit));
            bytes_.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    }
}

void MemoryStream::ownBytes() {
    if (units_) {
        // Reads through units_, so the copy must be made before units_ is reset.
        const auto shown = bytes();
        bytes_.assign(shown.begin(), shown.end());
        units_.reset();
    }
}

}  // namespace vellicord::huf
