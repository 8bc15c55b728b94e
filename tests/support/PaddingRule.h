// Whether a packed table reads back with exactly its texts. The stream is
// whole bytes, and the spare bits after the last code read as nothing only
// as unfinished codes, of fewer bits than the longest code: the final byte's
// spare bits as one, else spread over the ends of the last entries, each
// taking fewer bits than the longest code. Where neither works (every code
// one bit long, or too few entries), they may decode into further code
// units at the end of the last text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "vellicord/huf/HufFile.h"

namespace testing_support {

// Code lengths are counted from the tree's parent links, independently of
// the encoder's own code table.
inline bool spareBitsReadAsNothing(const vellicord::huf::THufFile& packed) {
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
    const std::uint64_t spare = 8 - bits % 8;
    return bits == 0 || longest > spare || spare % 8 <= packed.texts.size() * (longest - 1);
}

}  // namespace testing_support
