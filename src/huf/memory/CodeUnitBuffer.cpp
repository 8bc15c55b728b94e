// Plain malloc and realloc rather than an allocator: realloc can move large
// blocks without copying where the system remaps pages, and memory that is
// reserved but never written is never touched.
#include "vellicord/huf/memory/CodeUnitBuffer.h"

#include "vellicord/base/HugePages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace vellicord::huf {

CodeUnitBuffer::CodeUnitBuffer(const CodeUnitBuffer& other) {
    // A copy starts empty with null data, so copying an empty buffer allocates nothing; otherwise
    // the copy's capacity comes from grow, for example 64 units for a 10-unit source.
    append({other.data_, other.size_});
}

CodeUnitBuffer& CodeUnitBuffer::operator=(const CodeUnitBuffer& other) {
    if (this != &other) {
        // Keeps the old block, so append reuses it and reallocates only when other holds more
        // units than it has room for.
        size_ = 0;
        append({other.data_, other.size_});
    }
    return *this;
}

CodeUnitBuffer::CodeUnitBuffer(CodeUnitBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

CodeUnitBuffer& CodeUnitBuffer::operator=(CodeUnitBuffer&& other) noexcept {
    if (this != &other) {
        // The source is left with null data and zero size and capacity, the same as a
        // default-constructed buffer, so freeing it later is harmless.
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

CodeUnitBuffer::~CodeUnitBuffer() {
    std::free(data_);
}

void CodeUnitBuffer::append(std::u16string_view units) {
    if (units.empty()) return;
    std::memcpy(room(units.size()), units.data(), units.size() * sizeof(char16_t));
    size_ += units.size();
}

void CodeUnitBuffer::resize(std::size_t size) {
    // Grows to exactly size, not geometrically; a smaller size keeps the whole block.
    if (size > capacity_) reallocate(size);
    size_ = size;
}

void CodeUnitBuffer::grow(std::size_t count) {
    // Refuses any total whose byte count would wrap around, before the sum is formed.
    if (count > SIZE_MAX / sizeof(char16_t) - size_) throw std::bad_alloc();
    // Grows by half plus 64 at least: size 100, capacity 100, count 10 gives max(110, 214) = 214.
    reallocate(std::max(size_ + count, capacity_ + capacity_ / 2 + 64));
}

void CodeUnitBuffer::reallocate(std::size_t capacity) {
    if (capacity > SIZE_MAX / sizeof(char16_t)) throw std::bad_alloc();
    void* moved = std::realloc(data_, capacity * sizeof(char16_t));
    // A failed realloc leaves the old block in place, so data_ and capacity_ still describe it
    // after the throw.
    if (moved == nullptr) throw std::bad_alloc();
    data_ = static_cast<char16_t*>(moved);
    capacity_ = capacity;
    // The block may have moved, so the hint covers the whole new block each time.
    platform::preferHugePages(data_, capacity_ * sizeof(char16_t));
}

}  // namespace vellicord::huf
