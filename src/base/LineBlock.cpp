/*
 * Grows the block when room() asks for more than is left, copying the used bytes into a larger
 * array.
 */
#include "vellicord/base/LineBlock.h"

#include <algorithm>

namespace vellicord {

void LineBlock::grow(std::size_t count) {
    // Growing by at least half keeps many small requests cheap: capacity 100, used 90, count 20
    // gives 150.
    const std::size_t capacity = std::max(used_ + count, capacity_ + capacity_ / 2);
    std::unique_ptr<char[]> grown(new char[capacity]);
    std::copy_n(data_.get(), used_, grown.get());
    data_ = std::move(grown);
    capacity_ = capacity;
}

}  // namespace vellicord
