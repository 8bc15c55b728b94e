// Walking the packed stream through the tree. Entry i owns the bits from its
// offset to the next entry's; entry 0 is read from bit 0 whatever its offset
// says, and a code still unfinished when an entry's bits run out is dropped.
// A walk that would leave the node table is refused rather than followed.
#include "huf/HufError.h"
#include "huf/HufFile.h"

namespace huf {
namespace {

[[noreturn]] void failTree() {
    throw HufError("Not a huf file: invalid Huffman tree");
}

// Calls emit(symbol) for every code completed in bits [start, start + count).
template <typename Emit>
void walkBits(const HufNodeTable& nodes, std::uint16_t rootIndex, std::span<const std::uint8_t> stream,
              std::uint64_t start, std::uint64_t count, Emit&& emit) {
    if (count == 0 || nodes.empty()) {
        return;
    }
    if (rootIndex >= nodes.size()) {
        failTree();
    }
    std::size_t node = rootIndex;
    const std::uint64_t end = start + count;
    for (std::uint64_t bit = start; bit < end; ++bit) {
        const bool one = (stream[bit >> 3] >> (bit & 7)) & 1;
        const std::int16_t next = one ? nodes[node].child1 : nodes[node].child0;
        if (next < 0 || static_cast<std::size_t>(next) >= nodes.size()) {
            failTree();
        }
        node = static_cast<std::size_t>(next);
        if (nodes[node].isLeaf()) {
            emit(nodes[node].symbol);
            node = rootIndex;
        }
    }
}

}  // namespace

std::u16string THufFile::decodeString(std::int32_t index) {
    const auto i = static_cast<std::size_t>(index);
    const std::uint64_t offset = table[i].bitOffset;
    const bool last = index == stringCount - 1;
    const std::uint64_t end = last ? static_cast<std::uint64_t>(dataSize) * 8 : table[i + 1].bitOffset;
    if (end < offset) {
        throw HufError("Not a huf file: invalid entry offset");
    }
    const std::uint64_t count = end - offset;
    const std::uint64_t start = index == 0 ? 0 : offset;
    if (start + count > packedData.size() * 8) {
        throw HufError("Not a huf file: invalid entry offset");
    }
    std::u16string text;
    walkBits(nodes, rootIndex, packedData.bytes(), start, count,
             [&text](std::uint16_t symbol) { text.push_back(static_cast<char16_t>(symbol)); });
    return text;
}

void THufFile::decodeStrings() {
    texts.assign(static_cast<std::size_t>(stringCount), std::u16string());
    for (std::int32_t i = 0; i < stringCount; ++i) {
        texts[static_cast<std::size_t>(i)] = decodeString(i);
    }
}

void THufFile::decodeStream() {
    std::vector<std::uint8_t> plain;
    walkBits(nodes, rootIndex, packedData.bytes(), 0, packedData.size() * 8, [&plain](std::uint16_t symbol) {
        plain.push_back(static_cast<std::uint8_t>(symbol));
        plain.push_back(static_cast<std::uint8_t>(symbol >> 8));
    });
    plainData.assign(std::move(plain));
}

}  // namespace huf
