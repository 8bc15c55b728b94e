// Packing the texts. Each code is worked out once per distinct code unit by
// walking from its leaf to the root, and the bits go through a 64-bit buffer,
// which holds any code a valid tree can have (weights below 2^31 bound the
// depth to the mid-forties) next to the 7 bits still pending.
#include "vellicord/huf/encode/HufEncode.h"

#include <algorithm>
#include <optional>
#include <string>

#include "vellicord/base/Error.h"
#include "vellicord/base/HugePages.h"
#include "vellicord/base/Messages.h"
#include "vellicord/huf/container/ByteOrder.h"
#include "vellicord/huf/encode/SpareBits.h"
#include "vellicord/huf/tree/CodeUnitCounts.h"

namespace vellicord::huf {
namespace {

// Codes up to this long are packed; a longer one comes only from a tree made
// by hand (or a cycle in one), never from counts below 2^31.
constexpr std::uint8_t kMaxCodeLength = 56;
// Up to 7 bits wait in the buffer when a code joins them: together they
// must leave at least one bit of the 64 free, so that the buffer never
// empties whole and the shift that drops its stored bytes stays below 64.
constexpr unsigned kMaxPendingBits = 7;
static_assert(kMaxPendingBits + kMaxCodeLength < 64);

[[noreturn]] void failPackedTooLarge() {
    throw Error("Table too large: the packed texts would exceed " + std::to_string(kMaxPackedBytes) + " bytes");
}

HufCode codeFromLeaf(const HufNodeTable& nodes, std::size_t leaf) {
    HufCode code;
    std::size_t node = leaf;
    while (nodes[node].parent != -1) {
        if (code.length == kMaxCodeLength) {
            throw Error("Table too large: a code is longer than " + std::to_string(kMaxCodeLength) + " bits");
        }
        const auto parent = static_cast<std::size_t>(nodes[node].parent);
        if (parent >= nodes.size()) {
            throw Error(messages::kInvalidHuffmanTree);
        }
        code.value = (code.value << 1) | (nodes[parent].child1 == static_cast<std::int16_t>(node) ? 1 : 0);
        ++code.length;
        node = parent;
    }
    return code;
}

// One code per code unit; length 0 where the tree has no leaf for it.
std::vector<HufCode> codeTable(const HufNodeTable& nodes) {
    std::vector<HufCode> codes(kCodeUnitValues);
    std::vector<bool> seen(kCodeUnitValues, false);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].isLeaf() && !seen[nodes[i].symbol]) {
            seen[nodes[i].symbol] = true;
            codes[nodes[i].symbol] = codeFromLeaf(nodes, i);
        }
    }
    return codes;
}

// The longest code of the tree; of equal lengths, the one whose leaf comes
// first.
HufCode longestCode(const HufNodeTable& nodes, const std::vector<HufCode>& codes) {
    HufCode longest;
    for (const HufNode& node : nodes) {
        if (node.isLeaf() && codes[node.symbol].length > longest.length) {
            longest = codes[node.symbol];
        }
    }
    return longest;
}

// The first `bits` bits of a code: a path from the root that ends at an
// inner node when they are fewer than the code has, which a reader drops
// as an unfinished code.
HufCode codePrefix(HufCode code, unsigned bits) {
    return HufCode{code.value & ((std::uint64_t{1} << bits) - 1), static_cast<std::uint8_t>(bits)};
}

// The packed size in bytes of texts made of exactly the code units the tree
// was built from, whose leaves carry their counts; for any other texts a
// first guess, not a bound.
std::uint64_t expectedPackedSize(const HufNodeTable& nodes, const std::vector<HufCode>& codes) {
    std::uint64_t bits = 0;
    for (const HufNode& node : nodes) {
        if (node.isLeaf() && node.weight > 0)
            bits += static_cast<std::uint64_t>(node.weight) * codes[node.symbol].length;
    }
    return bits / 8 + 1;
}

}  // namespace

void checkPackable(const HufNodeTable& nodes) {
    if (expectedPackedSize(nodes, codeTable(nodes)) > kMaxPackedBytes) failPackedTooLarge();
}

HufCode THufFile::getCode(std::uint16_t symbol) const {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].symbol == symbol && nodes[i].isLeaf()) {
            return codeFromLeaf(nodes, i);
        }
    }
    return HufCode{};
}

void THufFile::encodeStrings() {
    const std::vector<HufCode> codes = codeTable(nodes);
    const HufCode longest = longestCode(nodes, codes);
    std::size_t longestText = 0;
    for (const std::u16string_view text : texts) longestText = std::max(longestText, text.size());
    // Room is checked before each text for the most it can take; sized from
    // the counts the tree was built from, plus what the longest text could
    // take, the buffer never has to grow (and be copied) for the texts it
    // was built for. Eight bytes are stored at a time, of which only the
    // whole bytes count, so eight bytes of slack stay past the last one.
    const auto roomForText = [&longest](std::size_t units) { return (units * longest.length + 7) / 8 + 8; };
    // The buffer packedData already has is written over: memory in use
    // costs far less than fresh pages.
    std::vector<std::uint8_t> packed = packedData.takeBytes();
    packed.clear();
    const auto expected = static_cast<std::size_t>(std::min(expectedPackedSize(nodes, codes), kMaxPackedBytes));
    platform::reserveLarge(packed, expected + roomForText(longestText));
    packed.resize(packed.capacity());
    std::size_t stored = 0;
    std::uint64_t buffer = 0;
    std::uint64_t bitCount = 0;
    unsigned pending = 0;
    const auto put = [&](HufCode code) {
        // pending <= kMaxPendingBits: the buffer holds both, and at most 7 of
        // its 8 bytes are whole.
        buffer |= code.value << pending;
        pending += code.length;
        bitCount += code.length;
        storeLe64(packed.data() + stored, buffer);
        const unsigned whole = pending / 8;
        stored += whole;
        buffer >>= 8 * whole;
        pending -= 8 * whole;
    };
    // Entry i's codes, then `spare` bits that end it as an unfinished code.
    const auto packEntry = [&](std::size_t i, unsigned spare) {
        table[i].bitOffset = static_cast<std::uint32_t>(bitCount);
        const std::u16string_view text = texts[i];
        const std::size_t most = roomForText(text.size() + 1);
        if (packed.size() - stored < most) {
            platform::reserveLarge(packed, std::max(stored + most, packed.size() + packed.size() / 2));
            packed.resize(packed.capacity());
        }
        for (const char16_t unit : text) {
            const HufCode code = codes[unit];
            if (code.length == 0) {
                throw Error(messages::textOfId(table[i].id, "a character that has no code in the tree"));
            }
            put(code);
        }
        if (spare > 0) put(codePrefix(longest, spare));
        if (bitCount / 8 + 1 > kMaxPackedBytes) failPackedTooLarge();
    };
    const auto entries = static_cast<std::size_t>(stringCount);
    for (std::size_t i = 0; i < entries; ++i) packEntry(i, 0);

    // The final byte's spare bits (SpareBits.h): the start of the longest
    // code where it is longer than they are, else spread over the last
    // entries, else zeros.
    const unsigned spare = 8 - pending;
    std::optional<SpareBitPlacement> placement;
    if (longest.length <= spare && bitCount > 0) placement = placeSpareBits(entries, longest.length, spare % 8);
    if (!placement) {
        if (longest.length > spare) buffer |= codePrefix(longest, spare).value << pending;
        packed[stored++] = static_cast<std::uint8_t>(buffer);
    } else if (!placement->bits.empty()) {
        // Packed again from the first entry that takes some: the bits before
        // its offset stay as they are.
        const std::uint64_t from = table[placement->firstEntry].bitOffset;
        stored = static_cast<std::size_t>(from / 8);
        pending = static_cast<unsigned>(from % 8);
        buffer = packed[stored] & ((1u << pending) - 1);
        bitCount = from;
        for (std::size_t k = 0; k < placement->bits.size(); ++k) {
            packEntry(placement->firstEntry + k, placement->bits[k]);
        }
    }
    packed.resize(stored);
    packedData.assign(std::move(packed));
}

}  // namespace vellicord::huf
