#include "huf/CodeDecoder.h"

#include <cstring>

#include "huf/HufError.h"

namespace huf {
namespace {

[[noreturn]] void failTree() {
    throw HufError("Not a huf file: invalid Huffman tree");
}

constexpr std::uint64_t kLookupMask = (std::uint64_t{1} << CodeDecoder::kLookupBits) - 1;

// The stream's bits from position on, at least 57 of them, in the low bits.
std::uint64_t loadBits(const std::uint8_t* stream, std::uint64_t position) {
    std::uint64_t word;
    std::memcpy(&word, stream + (position >> 3), sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word >> (position & 7);
}

// The same near the end of the stream, with zeros past it.
std::uint64_t loadBitsNearEnd(std::span<const std::uint8_t> stream, std::uint64_t position) {
    std::uint64_t word = 0;
    const std::size_t first = static_cast<std::size_t>(position >> 3);
    for (std::size_t k = 0; k < 8 && first + k < stream.size(); ++k) {
        word |= static_cast<std::uint64_t>(stream[first + k]) << (8 * k);
    }
    return word >> (position & 7);
}

}  // namespace

CodeDecoder::CodeDecoder(const HufNodeTable& nodes, std::uint16_t rootIndex) : nodes_(nodes), root_(rootIndex) {
    if (root_ >= nodes_.size()) return;
    lookups_.resize(std::size_t{1} << kLookupBits);
    for (std::size_t window = 0; window < lookups_.size(); ++window) {
        Lookup& lookup = lookups_[window];
        lookup = Lookup{{0, 0, 0}, 0, 0};
        std::size_t node = root_;
        for (unsigned bit = 0; bit < kLookupBits && lookup.codes < 3; ++bit) {
            const std::int16_t next = ((window >> bit) & 1) != 0 ? nodes_[node].child1 : nodes_[node].child0;
            if (next < 0 || static_cast<std::size_t>(next) >= nodes_.size()) break;
            node = static_cast<std::size_t>(next);
            if (nodes_[node].isLeaf()) {
                lookup.symbols[lookup.codes++] = static_cast<char16_t>(nodes_[node].symbol);
                lookup.bits = static_cast<std::uint8_t>(bit + 1);
                node = root_;
            }
        }
    }
}

std::size_t CodeDecoder::nextNode(std::size_t node, bool one) const {
    const std::int16_t next = one ? nodes_[node].child1 : nodes_[node].child0;
    if (next < 0 || static_cast<std::size_t>(next) >= nodes_.size()) failTree();
    return static_cast<std::size_t>(next);
}

CodeDecoder::Step CodeDecoder::walkOneCode(std::span<const std::uint8_t> stream, std::uint64_t& position,
                                           std::uint64_t end, char16_t& symbol) const {
    std::size_t node = root_;
    while (position < end) {
        const bool one = ((stream[static_cast<std::size_t>(position >> 3)] >> (position & 7)) & 1) != 0;
        ++position;
        node = nextNode(node, one);
        if (nodes_[node].isLeaf()) {
            symbol = static_cast<char16_t>(nodes_[node].symbol);
            return Step::symbol;
        }
    }
    return Step::unfinished;
}

bool CodeDecoder::decode(std::span<const std::uint8_t> stream, std::uint64_t start, std::uint64_t count,
                         CodeUnitBuffer& out) const {
    if (count == 0 || nodes_.empty()) return true;
    if (root_ >= nodes_.size()) failTree();
    std::uint64_t position = start;
    const std::uint64_t end = start + count;
    // While 64 bits remain in the range, a whole word can be loaded.
    const std::uint64_t fastEnd = end >= 64 ? end - 63 : 0;
    constexpr std::size_t kBatch = 256;
    while (position < end) {
        char16_t* room = out.room(3 * kBatch);
        char16_t* written = room;
        for (std::size_t step = 0; step < kBatch && position < end; ++step) {
            const std::uint64_t bits =
                position < fastEnd ? loadBits(stream.data(), position) : loadBitsNearEnd(stream, position);
            const Lookup& lookup = lookups_[bits & kLookupMask];
            if (lookup.codes != 0 && lookup.bits <= end - position) {
                std::memcpy(written, lookup.symbols, sizeof lookup.symbols);
                written += lookup.codes;
                position += lookup.bits;
                continue;
            }
            char16_t symbol = 0;
            if (walkOneCode(stream, position, end, symbol) == Step::unfinished) {
                out.extend(static_cast<std::size_t>(written - room));
                return false;
            }
            *written++ = symbol;
        }
        out.extend(static_cast<std::size_t>(written - room));
    }
    return true;
}

}  // namespace huf
