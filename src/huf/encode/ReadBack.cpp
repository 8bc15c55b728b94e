// The last entry is decoded as every reader decodes it, from its offset to
// the end of the packed stream (entry 0 from bit 0), by the same decoder.
#include "huf/encode/ReadBack.h"

#include "huf/decode/CodeDecoder.h"

namespace huf {

std::optional<LastTextChange> lastTextChange(const THufFile& packed) {
    if (packed.stringCount <= 0 || packed.nodes.size() < 2) return std::nullopt;
    const auto last = static_cast<std::size_t>(packed.stringCount) - 1;
    const std::span<const std::uint8_t> stream = packed.packedData.bytes();
    const std::uint64_t offset = packed.table[last].bitOffset;
    const std::uint64_t end = stream.size() * 8;
    const std::uint64_t start = last == 0 ? 0 : offset;
    CodeUnitBuffer decoded;
    CodeDecoder(packed.nodes, packed.rootIndex).decode(stream, start, end - offset, decoded);
    const std::u16string_view readBack(decoded.data(), decoded.size());
    if (readBack == packed.texts[last]) return std::nullopt;
    const HufNode& root = packed.nodes[packed.rootIndex];
    const auto isLeaf = [&packed](std::int16_t link) {
        return validLink(packed.nodes, link) && packed.nodes[static_cast<std::size_t>(link)].isLeaf();
    };
    const bool oneBitCodes = isLeaf(root.child0) && isLeaf(root.child1);
    return LastTextChange{packed.table[last].id, std::u16string(readBack), oneBitCodes};
}

}  // namespace huf
