#include <gtest/gtest.h>

#include "support/Plain.h"
#include "vellicord/huf/HufFile.h"

using namespace vellicord;

using namespace testing_support;

namespace {

struct Packed {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> offsets;
};

Packed pack(const huf::WideStringArray& texts) {
    huf::THufFile table;
    table.setStringTable(huf::LongwordArray(texts.size(), 1), texts);
    Packed packed{{table.packedData.bytes().begin(), table.packedData.bytes().end()}, {}};
    for (const huf::HufEntry& entry : table.table) packed.offsets.push_back(entry.bitOffset);
    return packed;
}

huf::THufFile treeFor(std::u16string_view plain) {
    huf::THufFile table;
    setPlain(table.plainData, plain);
    table.buildTree();
    return table;
}

}  // namespace

TEST(HufEncode, CodesRunFromRootToLeaf) {
    const struct {
        std::u16string plain;
        std::vector<std::pair<char16_t, huf::HufCode>> codes;
    } cases[] = {
        {u"abracadabra", {{u'a', {0, 1}}, {u'b', {3, 3}}, {u'r', {7, 3}}, {u'd', {1, 3}}, {u'c', {5, 3}}}},
        {u"AABBC", {{u'A', {0, 1}}, {u'B', {3, 2}}, {u'C', {1, 2}}}},
        {u"ABBA", {{u'A', {0, 1}}, {u'B', {1, 1}}}},
        {std::u16string(u"\0\0x", 3), {{u'\0', {1, 1}}, {u'x', {0, 1}}}},
    };
    for (const auto& c : cases) {
        const huf::THufFile table = treeFor(c.plain);
        for (const auto& [unit, code] : c.codes) {
            EXPECT_EQ(table.getCode(unit), code) << "code unit " << static_cast<int>(unit);
        }
    }
}

TEST(HufEncode, PackedBytesAndOffsets) {
    const struct {
        const char* name;
        huf::WideStringArray texts;
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint32_t> offsets;
    } cases[] = {
        // 23 code bits; the spare bit takes the first bit of b's code (110).
        {"abracadabra", {u"abracadabra"}, {0x76, 0x15, 0xBB}, {0}},
        // 8 code bits and no code longer than a byte: a zero byte after them
        // would read as AAAAAAAA, so the stream ends with the last code.
        {"AABBC", {u"AABBC"}, {0x7C}, {0}},
        // 10 code bits (c 0, a 10, b 11), 6 spare: the last six entries each
        // end with the first bit of a's code, 1, which reads as nothing.
        {"spread", {u"ab", u"c", u"abc", u"", u"", u"", u""}, {0x6D, 0xFB}, {0, 4, 6, 12, 13, 14, 15}},
        // Only one-bit codes: nothing reads as nothing, so zeros as before.
        {"two characters", {u"AB", u"", u"BA"}, {0x06}, {0, 2, 2}},
        // Three entries can take 3 of the 6 spare bits: zeros as before.
        {"too few entries", {u"ab", u"c", u"abc"}, {0xAD, 0x01}, {0, 4, 5}},
        {"no entry", {}, {0x00}, {}},
        {"only empty texts", {u"", u""}, {0x00}, {0, 0}},
    };
    for (const auto& c : cases) {
        const Packed packed = pack(c.texts);
        EXPECT_EQ(packed.bytes, c.bytes) << c.name;
        EXPECT_EQ(packed.offsets, c.offsets) << c.name;
    }
}

TEST(HufEncode, LongTextsArePackedWhole) {
    std::u16string longText(70000, u'a');
    longText[69999] = u'b';
    const Packed packed = pack({longText, u"ab"});
    EXPECT_EQ(packed.offsets, (std::vector<std::uint32_t>{0, 70000}));
    EXPECT_EQ(packed.bytes.size(), 70002u / 8 + 1);
}

TEST(HufEncode, CodesLongerThan32BitsArePackedExactly) {
    // Fibonacci weights make the tree a chain: 34 code units give the
    // rarest ones codes of 33 bits.
    std::vector<std::u16string> chain;
    std::int64_t a = 1, b = 1;
    for (char16_t unit = u'A'; unit < u'A' + 34; ++unit) {
        chain.insert(chain.begin(), std::u16string(static_cast<std::size_t>(a), unit));
        const std::int64_t next = a + b;
        a = b;
        b = next;
    }
    // The last texts hold the deepest codes, A and B, of 33 bits each.
    const huf::WideStringArray texts(chain.begin(), chain.end());
    huf::THufFile table;
    table.setStringTable(huf::LongwordArray(texts.size(), 1), texts);
    EXPECT_GT(table.getCode(u'A').length, 32);

    huf::THufFile reopened;
    huf::MemoryStream file;
    table.Save(file);
    reopened.Open(file);
    EXPECT_EQ(reopened.texts, texts);
}
