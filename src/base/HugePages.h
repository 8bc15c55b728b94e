// Tables of a hundred megabytes touch tens of thousands of pages, and where
// page faults are dear (virtual machines above all) faulting them in one by
// one costs more than the decoding itself. Large blocks therefore ask the
// system for huge pages; where there are none this does nothing.
#pragma once

#include <cstddef>
#include <vector>

namespace vellicord::platform {

// Worth asking for blocks of at least this many bytes.
constexpr std::size_t kHugePageWorthy = std::size_t{4} << 20;

// A hint only: the block's content and size stay as they are.
void preferHugePages(void* start, std::size_t bytes);

// Gives the vector room for count elements, taken in huge pages when large,
// before any of them is written.
template <typename T>
void reserveLarge(std::vector<T>& elements, std::size_t count) {
    if (count <= elements.capacity()) return;
    elements.reserve(count);
    preferHugePages(elements.data(), elements.capacity() * sizeof(T));
}

}  // namespace vellicord::platform
