#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/BitWriter.h"
#include "testing/DamagedFiles.h"
#include "testing/Failure.h"
#include "testing/HufImage.h"
#include "vellicord/base/Error.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/decode/EntryDecoder.h"
#include "vellicord/huf/decode/TextBlock.h"

using namespace vellicord;

using namespace testing_support;

namespace {

// Codes of the abc tree: A 00, B 01, C 1.
HufImage abcImage(const BitWriter& stream, std::vector<huf::HufEntry> entries) {
    HufImage image;
    image.nodes = abcTree();
    image.rootIndex = 4;
    image.packed = stream.bytes();
    image.entries = std::move(entries);
    return image;
}

huf::THufFile open(const HufImage& image) {
    huf::THufFile table;
    openBytes(table, image.bytes());
    return table;
}

std::u16string plainText(const huf::THufFile& table) {
    std::u16string text;
    const auto bytes = table.plainData.bytes();
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return text;
}

}  // namespace

TEST(HufDecode, UnfinishedCodeAtTheEndIsDropped) {
    // 0x12: B A C, then bits 5 and 6 make another A, bit 7 is left unfinished.
    huf::THufFile table = open(abcImage(BitWriter().bits("01001000"), {{1, 0}}));
    EXPECT_EQ(table.texts, (huf::WideStringArray{u"BACA"}));
    EXPECT_EQ(table.plainData.size(), 8u);
    EXPECT_EQ(table.plainData.position(), 0u);
    EXPECT_EQ(plainText(table), u"BACA");
}

TEST(HufDecode, OldStyleZeroPaddingDecodesIntoTheLastText) {
    huf::THufFile table = open(abracadabraImage({0x76, 0x15, 0x3B}, 1));
    EXPECT_EQ(table.texts, (huf::WideStringArray{u"abracadabraa"}));
    EXPECT_EQ(plainText(table), u"abracadabraa");
}

TEST(HufDecode, EntryBoundaries) {
    // A | (empty) | B C | A, with entry 2 starting mid-byte at bit 2.
    BitWriter stream;
    stream.bits("00").bits("011").bits("00");
    huf::THufFile table = open(abcImage(stream, {{1, 0}, {2, 2}, {3, 2}, {4, 5}}));
    EXPECT_EQ(table.texts, (huf::WideStringArray{u"A", u"", u"BC", u"A"}));  // bit 7 unfinished
}

TEST(HufDecode, EntryStartingAtBit13) {
    BitWriter stream;
    stream.bits("1111111111111").bits("01");  // 13 C, then B from bit 13
    huf::THufFile table = open(abcImage(stream, {{1, 0}, {2, 13}}));
    EXPECT_EQ(table.texts[0], std::u16string(13, u'C'));
    EXPECT_EQ(table.texts[1], u"B");  // bit 15 is an unfinished code
}

TEST(HufDecode, EntryZeroIsReadFromBitZeroWhateverItsOffset) {
    BitWriter stream;
    stream.bits(std::string(24, '1')).bits(std::string(16, '0')).bits("01000000");
    huf::THufFile table = open(abcImage(stream, {{1, 16}, {2, 40}}));
    EXPECT_EQ(table.texts[0], std::u16string(24, u'C'));  // 40 - 16 bits, from bit 0
    EXPECT_EQ(table.texts[1], u"BAAA");
}

TEST(HufDecode, NulSymbolsAreOrdinaryCodeUnits) {
    std::vector<huf::HufNode> nodes = abcTree();
    nodes[0].symbol = 0;
    HufImage image = abcImage(BitWriter().bits("001000"), {{1, 0}});
    image.nodes = nodes;
    huf::THufFile table = open(image);
    EXPECT_EQ(table.texts[0], (std::u16string{u'\0', u'C', u'\0', u'\0'}));
}

TEST(HufDecode, NoEntriesStillFillsPlainData) {
    huf::THufFile table = open(abcImage(BitWriter().bits("01001000"), {}));
    EXPECT_TRUE(table.texts.empty());
    EXPECT_EQ(plainText(table), u"BACA");
}

TEST(HufDecode, EmptyStreamGivesEmptyTexts) {
    huf::THufFile table = open(abcImage(BitWriter(), {{1, 0}, {2, 0}}));
    EXPECT_EQ(table.texts, (huf::WideStringArray{u"", u""}));
    EXPECT_EQ(table.plainData.size(), 0u);
}

TEST(HufDecode, NodeTableWithoutNodesDecodesEveryTextEmpty) {
    HufImage image;
    image.packed = {0x00};
    image.entries = {{1, 0}, {2, 0}};
    huf::THufFile table = open(image);
    EXPECT_EQ(table.texts, (huf::WideStringArray{u"", u""}));
}

namespace {

// The bit walk, one branch at a time, as the file format defines it: the
// reference the table-driven decoder is held to.
std::u16string walk(const std::vector<huf::HufNode>& nodes, std::size_t root, const std::vector<std::uint8_t>& stream,
                    std::uint64_t start, std::uint64_t count) {
    std::u16string text;
    std::size_t node = root;
    for (std::uint64_t bit = start; bit < start + count; ++bit) {
        const bool one = (stream[static_cast<std::size_t>(bit / 8)] >> (bit % 8)) & 1;
        node = static_cast<std::size_t>(one ? nodes[node].child1 : nodes[node].child0);
        if (nodes[node].isLeaf()) {
            text.push_back(static_cast<char16_t>(nodes[node].symbol));
            node = root;
        }
    }
    return text;
}

}  // namespace

TEST(HufDecode, DamagedFilesThatOpenHoldWhatTheBitWalkReads) {
    // Damaged trees get tables only as far as their links are sound, and
    // entries may overlap or be empty: whatever opens must still read as
    // the plain walk reads each entry's bits.
    int opened = 0;
    for (const DamagedFile& file : damagedHufFiles()) {
        huf::THufFile table;
        if (!failureOf([&] { openBytes(table, file.bytes); }, "").empty()) continue;
        ++opened;
        const auto packed = table.packedData.bytes();
        const std::vector<std::uint8_t> stream(packed.begin(), packed.end());
        const std::uint64_t bits = static_cast<std::uint64_t>(table.dataSize) * 8;
        for (std::size_t i = 0; i < table.texts.size(); ++i) {
            const std::uint64_t offset = table.table[i].bitOffset;
            const std::uint64_t end = i + 1 < table.texts.size() ? table.table[i + 1].bitOffset : bits;
            // A table without nodes has no walk: every text is empty.
            const std::u16string walked =
                table.nodes.empty() ? u""
                                    : walk(table.nodes, table.rootIndex, stream, i == 0 ? 0 : offset, end - offset);
            EXPECT_EQ(table.texts[i], walked) << file.name << ", entry " << i;
        }
    }
    EXPECT_GT(opened, 5);
}

namespace {

// A tree whose codes run far longer than one table step, over a stream of
// random bits cut into entries at random offsets (some empty).
struct RandomStream {
    HufImage image;
    std::vector<std::uint32_t> offsets;
    std::uint64_t bits = 0;
};

RandomStream randomStream(std::mt19937& random, int round) {
    // Fibonacci-like counts give codes far longer than one table step.
    huf::WideStringArray texts;
    const int distinct = std::uniform_int_distribution<int>(2, 40)(random);
    std::uint32_t a = 1, b = 1;
    for (int k = 0; k < distinct; ++k) {
        const auto repeat = round % 2 == 0 ? std::min<std::uint32_t>(a, 5000) : 1 + random() % 50;
        texts.push_back(std::u16string(repeat, static_cast<char16_t>(0x4E00 + k)));
        const std::uint32_t next = a + b;
        a = b;
        b = next;
    }
    huf::THufFile packed;
    packed.setStringTable(huf::LongwordArray(texts.size(), 1), texts);

    RandomStream made;
    made.image.nodes = packed.nodes;
    made.image.rootIndex = packed.rootIndex;
    made.image.packed.resize(1 + random() % 300);
    for (auto& byte : made.image.packed) byte = static_cast<std::uint8_t>(random());
    made.bits = made.image.packed.size() * 8;
    made.offsets.resize(random() % 12);
    for (auto& offset : made.offsets) offset = static_cast<std::uint32_t>(random() % (made.bits + 1));
    std::sort(made.offsets.begin(), made.offsets.end());
    for (const std::uint32_t offset : made.offsets) made.image.entries.push_back({offset, offset});
    return made;
}

// What the bit walk reads for entry i.
std::u16string walkEntry(const RandomStream& made, std::size_t i) {
    const std::uint64_t end = i + 1 < made.offsets.size() ? made.offsets[i + 1] : made.bits;
    const std::uint64_t start = i == 0 ? 0 : made.offsets[i];
    return walk(made.image.nodes, made.image.rootIndex, made.image.packed, start, end - made.offsets[i]);
}

}  // namespace

TEST(HufDecode, TableDecodingMatchesTheBitWalk) {
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        const RandomStream made = randomStream(random, round);
        const huf::THufFile table = open(made.image);
        for (std::size_t i = 0; i < made.offsets.size(); ++i) {
            ASSERT_EQ(table.texts[i], walkEntry(made, i)) << "round " << round << ", entry " << i;
        }
        ASSERT_EQ(plainText(table), walk(made.image.nodes, made.image.rootIndex, made.image.packed, 0, made.bits))
            << "round " << round;
    }
}

TEST(HufDecode, BlocksOfTextsMatchTheBitWalk) {
    // Each block of neighbouring entries, from one entry to all, decoded in
    // two lanes from a window that starts at its first byte: the lanes'
    // starts and ends, and the steps past long codes and cut-off codes.
    std::mt19937 random(12);
    huf::TextBlock block;
    for (int round = 0; round < 200; ++round) {
        const RandomStream made = randomStream(random, round);
        const huf::THufFile table = open(made.image);
        const huf::EntryDecoder entries(table);
        const std::size_t count = made.offsets.size();
        for (std::size_t first = 0; first < count; ++first) {
            const std::size_t end = first + 1 + random() % (count - first);
            const std::uint64_t from = (first == 0 ? 0 : made.offsets[first]) / 8;
            std::vector<huf::CodeDecoder::BitRange> ranges;
            for (std::size_t i = first; i < end; ++i) {
                huf::CodeDecoder::BitRange range = entries.entryRange(i);
                if (range.count != 0) range.start -= from * 8;
                ranges.push_back(range);
            }
            block.decode(entries.codes(), std::span(made.image.packed).subspan(static_cast<std::size_t>(from)), ranges);
            ASSERT_EQ(block.size(), end - first);
            for (std::size_t i = first; i < end; ++i) {
                ASSERT_EQ(block.text(i - first), walkEntry(made, i)) << "round " << round << ", entry " << i;
            }
        }
    }
}
