// Decoding a bit range of the packed stream through the tree, several codes
// per step. A table indexed by the next kLookupBits bits says which whole
// codes start there; codes longer than that, bits near the end of a range
// and trees that a file may have damaged (links of -1, indexes outside the
// table, cycles) fall back to a walk of one bit at a time, which refuses a
// link outside the node table when it gets to it, as the plain walk does.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "huf/CodeUnitBuffer.h"
#include "huf/HufFile.h"

namespace huf {

class CodeDecoder {
public:
    static constexpr unsigned kLookupBits = 11;

    CodeDecoder(const HufNodeTable& nodes, std::uint16_t rootIndex);

    // Appends the code units of every code completed in the bits
    // [start, start + count) of the stream; a code still unfinished at the
    // end is dropped. Returns whether the range ended between two codes.
    // The range must lie within the stream.
    bool decode(std::span<const std::uint8_t> stream, std::uint64_t start, std::uint64_t count,
                CodeUnitBuffer& out) const;

private:
    // Up to three whole codes at the start of a window of kLookupBits bits.
    struct Lookup {
        char16_t symbols[3];
        std::uint8_t codes;  // 0: the first code is not whole in the window
        std::uint8_t bits;   // the bits those codes take
    };

    enum class Step { symbol, unfinished };
    // One code from the root, bit by bit, within [position, end).
    Step walkOneCode(std::span<const std::uint8_t> stream, std::uint64_t& position, std::uint64_t end,
                     char16_t& symbol) const;
    std::size_t nextNode(std::size_t node, bool one) const;

    const HufNodeTable& nodes_;
    std::size_t root_;
    std::vector<Lookup> lookups_;
};

}  // namespace huf
