// A growable byte buffer with a write position, the form in which a table's
// packed stream and plain code units are held and a container is saved.
//
// A stream may also show a shared block of code units as its bytes (low
// byte first), so plainData need not copy the texts it is made of. The first
// change to such a stream gives it bytes of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "vellicord/huf/memory/CodeUnitBuffer.h"

namespace vellicord::huf {

class MemoryStream {
public:
    // Overwrites from the position on and grows the buffer as needed.
    void write(const void* source, std::size_t count);

    std::size_t position() const { return position_; }
    void setPosition(std::size_t position) { position_ = position; }
    std::size_t size() const { return bytes().size(); }
    void clear();
    // Room for this many bytes in all, so that writing up to them never
    // moves the buffer.
    void reserve(std::size_t bytes);

    std::span<const std::uint8_t> bytes() const;
    // Hands the buffer over whole, so large files are not copied once more.
    void assign(std::vector<std::uint8_t>&& bytes);
    // Hands the bytes back without copying them, leaving the stream empty.
    std::vector<std::uint8_t> takeBytes();
    // Shows these code units as the stream's bytes, from position 0.
    void assignCodeUnits(std::shared_ptr<const CodeUnitBuffer> units);

private:
    void ownBytes();

    std::vector<std::uint8_t> bytes_;
    std::shared_ptr<const CodeUnitBuffer> units_;
    std::size_t position_ = 0;
};

}  // namespace vellicord::huf
