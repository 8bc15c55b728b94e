// Whether a packed table reads back with exactly its texts. The final byte is
// always written whole; its spare bits can only be dropped as an unfinished
// code when some code is longer than they are. Otherwise those zero bits may
// decode into further code units at the end of the last text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "huf/HufFile.h"

namespace testing_support {

// Code lengths are counted from the tree's parent links, independently of
// the encoder's own code table.
inline bool finalPaddingIsDropped(const vellicord::huf::THufFile& packed) {
    if (packed.nodes.empty()) {
        return true;
    }
    std::unordered_map<char16_t, std::uint64_t> lengths;
    std::uint64_t longest = 0;
    for (std::size_t i = 0; i < packed.nodes.size(); ++i) {
        if (!packed.nodes[i].isLeaf()) continue;
        std::uint64_t length = 0;
        for (std::size_t node = i; packed.nodes[node].parent != -1;
             node = static_cast<std::size_t>(packed.nodes[node].parent)) {
            ++length;
        }
        lengths[packed.nodes[i].symbol] = length;
        longest = std::max(longest, length);
    }
    std::uint64_t bits = 0;
    for (const std::u16string_view text : packed.texts) {
        for (const char16_t unit : text) bits += lengths[unit];
    }
    return longest > 8 - bits % 8;
}

}  // namespace testing_support
