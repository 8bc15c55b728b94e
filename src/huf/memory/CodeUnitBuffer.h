// A growable array of UTF-16 code units kept in malloc'd memory. Large
// blocks grow by realloc, which remaps pages instead of copying them, and
// pages reserved but never written cost no memory: tables of a hundred
// megabytes grow here without a second copy at any moment.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vellicord::huf {

class CodeUnitBuffer {
public:
    CodeUnitBuffer() = default;
    CodeUnitBuffer(const CodeUnitBuffer& other);
    CodeUnitBuffer& operator=(const CodeUnitBuffer& other);
    CodeUnitBuffer(CodeUnitBuffer&& other) noexcept;
    CodeUnitBuffer& operator=(CodeUnitBuffer&& other) noexcept;
    ~CodeUnitBuffer();

    const char16_t* data() const { return data_; }
    char16_t* data() { return data_; }
    std::size_t size() const { return size_; }
    std::span<const char16_t> units() const { return {data_, size_}; }

    // Room for at least count more units after the end; returns where they
    // start. Their values are unspecified until written.
    char16_t* room(std::size_t count) {
        if (capacity_ - size_ < count) grow(count);
        return data_ + size_;
    }
    // Takes count units written into room() into the content.
    void extend(std::size_t count) { size_ += count; }
    void append(std::u16string_view units);
    // New units past the old end are unspecified.
    void resize(std::size_t size);

private:
    void grow(std::size_t count);
    void reallocate(std::size_t capacity);

    char16_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace vellicord::huf
