// Where the spare bits of the packed stream go. The stream is whole bytes,
// so after the last code there are up to 8 bits that no text asked for, and
// the reader takes them as part of the last entry: wherever they complete a
// code, the last text reads back longer than it was packed.
//
// A reader drops a code still unfinished where an entry's bits end (at the
// next entry's offset, or at the end of the stream). The bits of a proper
// prefix of a code (a path from the root that ends at an inner node) are
// such an unfinished code, so each entry can end with up to L - 1 of them,
// L being the longest code's length, and read back exactly as packed. Two
// ways hide the spare bits:
//
//  - In the final byte: the first bits of the longest code, when they are
//    fewer than L. This is how every table was packed that it suits, and it
//    stays so, byte for byte.
//  - Otherwise spread over the ends of the last entries, each taking at most
//    L - 1 of them, which moves the offsets of the entries after it. With T
//    code bits in all and r = T mod 8, the final byte leaves s = 8 - r spare
//    bits (1 to 8). Spreading g = s mod 8 bits makes the stream T + g bits,
//    and T + g is a multiple of 8 either way: 8 (T div 8 + 1) when r > 0 (as
//    many bytes as the final byte gives), and T itself when r = 0, the final
//    byte then being left out, so that the stream ends with the last code.
//    So the stream's last bits are either none or the last entry's share, an
//    unfinished code, and nothing is left to decode. The n entries can take
//    n (L - 1) bits at most; since g <= 7, seven entries and a code of two
//    bits always suffice. With every code one bit long (two characters in
//    all), or fewer entries than g needs, no spreading exists: the stream is
//    packed as before and its last text reads back longer.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace vellicord::huf {

// The spare bits spread over the ends of the last entries: entry
// firstEntry + k ends with bits[k] of them (each at least 1).
struct SpareBitPlacement {
    std::size_t firstEntry = 0;
    std::vector<unsigned> bits;
};

// Spreads `spare` bits (0 to 7) over the ends of `entries` entries, each
// taking at most longestCode - 1, from the last entry backwards so that as
// few offsets as possible move; nothing when they do not fit.
std::optional<SpareBitPlacement> placeSpareBits(std::size_t entries, unsigned longestCode, unsigned spare);

}  // namespace vellicord::huf
