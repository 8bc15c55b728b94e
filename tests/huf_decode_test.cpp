#include <gtest/gtest.h>

#include "huf/HufFile.h"
#include "support/BitWriter.h"
#include "support/HufImage.h"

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
    HufImage image;
    image.nodes = abracadabraTree();
    image.rootIndex = 8;
    image.packed = {0x76, 0x15, 0x3B};
    image.entries = {{1, 0}};
    huf::THufFile table = open(image);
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
