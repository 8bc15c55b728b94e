/*
 * Tests setStringTable on THufFile against the members it fills, the notice it puts in place of
 * reserved ids' texts, and its refusals. A refusal must leave every member and the saved bytes as
 * they were before the call. The helpers turn a thrown Error into its message, so each refusal is
 * compared as plain text. The file also checks lookups by numeric id and by string key, and the
 * hash that turns a key into an id.
 */
#include <gtest/gtest.h>

#include "testing/Failure.h"
#include "testing/HufImage.h"
#include "vellicord/base/Error.h"
#include "vellicord/huf/HufFile.h"

using namespace vellicord;

using testing_support::failureOf;
using testing_support::saveBytes;

namespace {

// Written out here rather than taken from getNoticeText, so that a change
// to the notice, or a NUL lost on the way, shows.
const std::u16string kNotice = std::u16string(u"This table was packed by Vellicord, a translation converter") + u'\0';

// The lambda captures the caller's table by reference, so a refused call acts on that table and
// the test can inspect it afterwards.
std::string setFailureOn(huf::THufFile& table, const huf::LongwordArray& ids, const huf::WideStringArray& texts) {
    return failureOf([&] { table.setStringTable(ids, texts); }, "(set)");
}

// Uses a fresh table for checks where only the refusal message matters.
std::string setFailure(const huf::LongwordArray& ids, const huf::WideStringArray& texts) {
    huf::THufFile table;
    return setFailureOn(table, ids, texts);
}

}  // namespace

TEST(HufTable, SetStringTableFillsEveryMember) {
    huf::THufFile table;
    table.setStringTable({5, 7}, {u"x", u"yz"});
    EXPECT_EQ(table.stringCount, 2);
    EXPECT_EQ(table.ids, (huf::LongwordArray{5, 7}));
    EXPECT_EQ(table.table[0].id, 5u);
    EXPECT_EQ(table.table[1].id, 7u);
    EXPECT_EQ(table.texts, (huf::WideStringArray{u"x", u"yz"}));
    // Plain data holds the texts back to back as little-endian UTF-16 with no separator: "x" and
    // "yz" give 78 00 79 00 7A 00, two bytes for each of three code units.
    const auto plain = table.plainData.bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(plain.begin(), plain.end()),
              (std::vector<std::uint8_t>{0x78, 0, 0x79, 0, 0x7A, 0}));
}

TEST(HufTable, ReservedIdsReceiveTheNoticeWhichSurvivesSaveAndOpen) {
    huf::THufFile table;
    const std::u16string withNul(u"\0x", 2);
    // Both texts of the ids 1062286656 and 1678267812 are replaced by the notice, whether empty or
    // not. Texts of other ids are kept, even one that starts with NUL.
    table.setStringTable({1062286656, 3, 1678267812, 9}, {u"", u"keep", u"mine", withNul});
    const huf::WideStringArray expected{kNotice, u"keep", kNotice, withNul};
    EXPECT_EQ(table.texts, expected);
    EXPECT_EQ(table.ids, (huf::LongwordArray{1062286656, 3, 1678267812, 9}));
    // The notice, not the text that was given, is what goes into plain data: its size is twice the
    // code units of the texts as stored.
    EXPECT_EQ(table.plainData.size(), 2 * table.texts.totalUnits());
    huf::THufFile reopened;
    testing_support::openBytes(reopened, saveBytes(table));
    EXPECT_EQ(reopened.texts, expected);
}

TEST(HufTable, ExtraIdsAreIgnoredAndMissingOnesRefused) {
    huf::THufFile table;
    // Three ids for two texts: the surplus id is dropped. One id for two texts is refused.
    table.setStringTable({1, 2, 3}, {u"ab", u"ba"});
    EXPECT_EQ(table.ids, (huf::LongwordArray{1, 2}));
    EXPECT_EQ(setFailure({1}, {u"ab", u"ba"}), "Cannot set a table of 2 texts with only 1 ids");
}

// The message names the id of the offending text, here the second id, 12.
TEST(HufTable, RefusesTextsWithUFFFF) {
    EXPECT_EQ(setFailure({4, 12}, {u"ab", u"b\uFFFF"}),
              "Text of id 12 holds the character U+FFFF, which cannot be packed");
}

namespace {

// Every member a set table fills, so that a refused one can be shown to
// have changed none of them.
struct Members {
    std::int32_t stringCount;
    huf::LongwordArray ids;
    huf::WideStringArray texts;
    huf::HufTable table;
    std::vector<std::uint8_t> plainData;
    std::vector<std::uint8_t> packedData;
    huf::HufNodeTable nodes;
    std::uint16_t nodeCount;
    std::uint16_t rootIndex;
    // The defaulted comparison checks all nine members, so any member a refused call changed shows
    // up.
    friend bool operator==(const Members&, const Members&) = default;
};

// Copies both streams' bytes into vectors, so the snapshot cannot change when the table does
// later.
Members membersOf(const huf::THufFile& table) {
    const auto plain = table.plainData.bytes();
    const auto packed = table.packedData.bytes();
    return {table.stringCount,
            table.ids,
            table.texts,
            table.table,
            {plain.begin(), plain.end()},
            {packed.begin(), packed.end()},
            table.nodes,
            table.nodeCount,
            table.rootIndex};
}

}  // namespace

TEST(HufTable, RefusedTableLeavesTheObjectAsItWasAndSavesTheOldOne) {
    std::u16string manyDistinct;
    // Produces 16385 distinct code units starting at U+0100, one more than the limit.
    for (char16_t unit = 0x100; unit < 0x100 + 16385; ++unit) manyDistinct += unit;
    const struct {
        const char* name;
        huf::LongwordArray ids;
        huf::WideStringArray texts;
        std::string message;
    } cases[] = {
        {"U+FFFF in the last text",
         {1, 2, 3},
         {u"ab", u"ba", u"a\uFFFF"},
         "Text of id 3 holds the character U+FFFF, which cannot be packed"},
        {"fewer ids than texts", {1}, {u"ab", u"ba"}, "Cannot set a table of 2 texts with only 1 ids"},
        {"one distinct character",
         {1, 2, 3},
         {u"aa", u"a", u""},
         "Cannot pack a table whose texts use only one distinct character"},
        {"too many distinct characters",
         {1},
         {manyDistinct},
         "Too many distinct characters: 16385 (the limit is 16384)"},
    };
    // The cases cover refusals found while checking the texts and ids, and refusals from building
    // the tree. Each one starts from a valid table, so there is an earlier state to compare
    // against.
    for (const auto& c : cases) {
        huf::THufFile table;
        table.setStringTable({7, 8}, {u"abc", u"cab"});
        const Members before = membersOf(table);
        const std::vector<std::uint8_t> saved = saveBytes(table);
        EXPECT_EQ(setFailureOn(table, c.ids, c.texts), c.message) << c.name;
        EXPECT_TRUE(membersOf(table) == before) << c.name;
        EXPECT_EQ(saveBytes(table), saved) << c.name;
    }
}

TEST(HufTable, LookupsFindTheFirstMatch) {
    huf::THufFile table;
    // An empty table answers "NOMATCH" for a text and -1 for an index.
    EXPECT_EQ(table.getStringByLngId(1), u"NOMATCH");
    EXPECT_EQ(table.getStringIdxByLngId(1), -1);
    table.setStringTable({97, 807794786, 97}, {u"first", u"abc", u"second"});
    EXPECT_EQ(table.getStringByLngId(97), u"first");
    // Id 97 occurs twice, and the first occurrence, at index 0, wins.
    EXPECT_EQ(table.getStringIdxByLngId(97), 0);
    EXPECT_EQ(table.getStringIdxByLngId(807794786), 1);
    EXPECT_EQ(table.getStringByLngId(98), u"NOMATCH");
    EXPECT_EQ(table.getStringByStrId("abc"), u"abc");
    // getStringByStrId looks up by the key's hash. "a" hashes to 97, the id shared by "first" and
    // "second", so the first of those is returned. "abc" hashes to 807794786, the id of index 1.
    EXPECT_EQ(table.getStringByStrId("a"), u"first");
}

TEST(HufTable, KeyHash) {
    EXPECT_EQ(huf::THufFile::getLngIdByStrId(""), 0u);
    EXPECT_EQ(huf::THufFile::getLngIdByStrId("a"), 97u);
    EXPECT_EQ(huf::THufFile::getLngIdByStrId("abc"), 807794786u);
    // A single byte key gives its value read as unsigned: 0xE9 gives 233, not a negative number.
    EXPECT_EQ(huf::THufFile::getLngIdByStrId("\xE9"), 233u);
}
