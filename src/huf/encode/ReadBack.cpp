// The last entry is decoded as every reader decodes it, from its offset to
// the end of the packed stream (entry 0 from bit 0), dropping a code left
// unfinished at the end. One text is walked bit by bit: the decoder's lookup
// tables would cost more to build, for a large tree, than the walk.
#include "vellicord/huf/encode/ReadBack.h"

#include "vellicord/huf/decode/CodeDecoder.h"

namespace vellicord::huf {
namespace {

std::u16string walk(const THufFile& packed, std::uint64_t start, std::uint64_t end) {
    const std::span<const std::uint8_t> stream = packed.packedData.bytes();
    std::u16string text;
    std::size_t node = packed.rootIndex;
    for (std::uint64_t bit = start; bit < end; ++bit) {
        const bool one = ((stream[static_cast<std::size_t>(bit / 8)] >> (bit % 8)) & 1) != 0;
        const std::int16_t next = one ? packed.nodes[node].child1 : packed.nodes[node].child0;
        if (!validLink(packed.nodes, next)) return text;
        node = static_cast<std::size_t>(next);
        if (packed.nodes[node].isLeaf()) {
            text += static_cast<char16_t>(packed.nodes[node].symbol);
            node = packed.rootIndex;
        }
    }
    return text;
}

}  // namespace

std::optional<LastTextChange> lastTextChange(const THufFile& packed) {
    if (packed.stringCount <= 0 || packed.nodes.size() < 2) return std::nullopt;
    const auto last = static_cast<std::size_t>(packed.stringCount) - 1;
    const std::uint64_t offset = packed.table[last].bitOffset;
    const std::uint64_t count = packed.packedData.size() * 8 - offset;
    const std::uint64_t start = last == 0 ? 0 : offset;
    std::u16string readBack = walk(packed, start, start + count);
    if (readBack == packed.texts[last]) return std::nullopt;
    const HufNode& root = packed.nodes[packed.rootIndex];
    const auto isLeaf = [&packed](std::int16_t link) {
        return validLink(packed.nodes, link) && packed.nodes[static_cast<std::size_t>(link)].isLeaf();
    };
    const bool oneBitCodes = isLeaf(root.child0) && isLeaf(root.child1);
    return LastTextChange{packed.table[last].id, std::move(readBack), oneBitCodes};
}

}  // namespace vellicord::huf
