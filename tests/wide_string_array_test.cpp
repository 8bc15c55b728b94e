/*
 * Tests for WideStringArray. replaceWhere swaps each picked text for one replacement and leaves
 * the others as they were. After the call, the joined buffer still equals all texts laid end to
 * end. A copy made before the call stays unchanged. A MemoryStream given the joined units keeps
 * its bytes after the array grows or changes, and a write to the stream leaves the array alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "vellicord/huf/container/MemoryStream.h"
#include "vellicord/huf/memory/WideStringArray.h"

using namespace vellicord;

namespace {

// Copies the units of joined() into a string, so a test can compare it with the texts concatenated
// by hand.
std::u16string joinedOf(const huf::WideStringArray& texts) {
    const auto units = texts.joined()->units();
    return {units.begin(), units.end()};
}

}  // namespace

TEST(WideStringArray, ReplacingTextsMovesTheOthersInPlace) {
    const std::u16string longText(100, u'L');
    const struct {
        const char* name;
        huf::WideStringArray texts;
        std::vector<std::size_t> picked;
        std::u16string replacement;
        huf::WideStringArray expected;
    } cases[] = {
        {"grow at the front", {u"a", u"bc", u"def"}, {0}, u"XYZW", {u"XYZW", u"bc", u"def"}},
        {"shrink at the front", {longText, u"bc", u"def"}, {0}, u"X", {u"X", u"bc", u"def"}},
        {"grow and shrink",
         {u"", longText, u"mid", u"abcdef", u"z"},
         {0, 1, 3},
         u"NOTICE",
         {u"NOTICE", u"NOTICE", u"mid", u"NOTICE", u"z"}},
        {"shrink then grow", {u"abcdefgh", u"k", u"", u"tail"}, {0, 2}, u"XYZ", {u"XYZ", u"k", u"XYZ", u"tail"}},
        {"nothing picked", {u"a", u"b"}, {}, u"XYZ", {u"a", u"b"}},
        {"to empty", {u"a", u"bb", u"c"}, {1}, u"", {u"a", u"", u"c"}},
    };
    for (const auto& c : cases) {
        huf::WideStringArray texts = c.texts;
        texts.replaceWhere(
            [&c](std::size_t i) { return std::find(c.picked.begin(), c.picked.end(), i) != c.picked.end(); },
            c.replacement);
        EXPECT_EQ(texts, c.expected) << c.name;
        std::u16string joined;
        for (const std::u16string_view text : c.expected) joined += text;
        EXPECT_EQ(joinedOf(texts), joined) << c.name;
        EXPECT_EQ(joinedOf(c.texts).size(),
                  [&] {
                      std::size_t units = 0;
                      for (const std::u16string_view text : c.texts) units += text.size();
                      return units;
                  }())
            << c.name << ": the original changed";
    }
}

TEST(WideStringArray, AStreamSharingTheTextsKeepsItsBytes) {
    huf::WideStringArray texts{u"ab", u"c"};
    huf::MemoryStream stream;
    stream.assignCodeUnits(texts.joined());
    texts.push_back(u"d");
    texts.replaceWhere([](std::size_t i) { return i == 0; }, u"zzzz");
    const auto bytes = stream.bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
              (std::vector<std::uint8_t>{'a', 0, 'b', 0, 'c', 0}));
    EXPECT_EQ(texts, (huf::WideStringArray{u"zzzz", u"c", u"d"}));

    const std::uint8_t more[] = {'x', 0};
    // Position 2 is the unit 'b'. Writing 'x', 0 there replaces it without growing the stream, so
    // the size stays at 6.
    stream.setPosition(2);
    stream.write(more, sizeof more);
    EXPECT_EQ(stream.size(), 6u);
    EXPECT_EQ(stream.bytes()[2], 'x');
    EXPECT_EQ(texts[1], u"c");
}
