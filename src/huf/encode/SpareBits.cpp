/*
 * Fills entries from the last one backwards, prepending each share so that bits[k] stays matched
 * to entry firstEntry + k.
 */
#include "vellicord/huf/encode/SpareBits.h"

#include <algorithm>

namespace vellicord::huf {

std::optional<SpareBitPlacement> placeSpareBits(std::size_t entries, unsigned longestCode, unsigned spare) {
    const unsigned perEntry = longestCode > 0 ? longestCode - 1 : 0;
    SpareBitPlacement placement{entries, {}};
    unsigned left = spare;
    while (left > 0) {
        if (perEntry == 0 || placement.firstEntry == 0) return std::nullopt;
        // With spare 5 and longestCode 3, shares of 2, 2 and 1 give bits {1, 2, 2}, starting three
        // entries before the end.
        const unsigned taken = std::min(left, perEntry);
        --placement.firstEntry;
        placement.bits.insert(placement.bits.begin(), taken);
        left -= taken;
    }
    return placement;
}

}  // namespace vellicord::huf
