#include <gtest/gtest.h>

#include "huf/HufError.h"
#include "huf/HufFile.h"
#include "support/HufImage.h"
#include "support/Plain.h"

using namespace testing_support;
using huf::HufNode;

namespace {

huf::THufFile builtFrom(std::u16string_view plain) {
    huf::THufFile table;
    setPlain(table.plainData, plain);
    table.buildTree();
    return table;
}

std::string buildFailure(std::u16string_view plain) {
    try {
        builtFrom(plain);
    } catch (const huf::HufError& error) {
        return error.what();
    }
    return "(built)";
}

}  // namespace

TEST(HufTree, NodeTablesOfKnownTables) {
    const struct {
        std::u16string plain;
        std::vector<HufNode> nodes;
    } cases[] = {
        {u"abracadabra", abracadabraTree()},
        {u"ABCC", {{2, u'C', 4, -1, -1}, {1, u'B', 3, -1, -1}, {1, u'A', 3, -1, -1}, {2, 0, 4, 1, 2}, {4, 0, -1, 0, 3}}},
        {u"AABBC", {{2, u'B', 3, -1, -1}, {2, u'A', 4, -1, -1}, {1, u'C', 3, -1, -1}, {3, 0, 4, 2, 0}, {5, 0, -1, 1, 3}}},
        {u"aab", {{2, u'a', 2, -1, -1}, {1, u'b', 2, -1, -1}, {3, 0, -1, 1, 0}}},
        {u"ABBA", {{2, u'A', 2, -1, -1}, {2, u'B', 2, -1, -1}, {4, 0, -1, 0, 1}}},
        {u"aab\uFFFF", {{2, u'a', 2, -1, -1}, {1, u'b', 2, -1, -1}, {3, 0, -1, 1, 0}}},
        {std::u16string(u"\0\0x", 3), {{2, 0, 2, -1, -1}, {1, u'x', 2, -1, -1}, {3, 0, -1, 1, 0}}},
    };
    for (const auto& c : cases) {
        const huf::THufFile table = builtFrom(c.plain);
        EXPECT_EQ(table.nodes, c.nodes) << std::string(c.plain.begin(), c.plain.end());
        EXPECT_EQ(table.nodeCount, c.nodes.size());
        EXPECT_EQ(table.rootIndex, c.nodes.size() - 1);
    }
}

TEST(HufTree, DependsOnlyOnCountsAndReplacesAnyEarlierTable) {
    huf::THufFile table = builtFrom(u"abracadabra");
    setPlain(table.plainData, u"aaaaabbrrcd");
    table.plainData.setPosition(6);
    table.buildTree();
    EXPECT_EQ(table.nodes, abracadabraTree());
    setPlain(table.plainData, u"aab");
    table.buildTree();
    EXPECT_EQ(table.nodeCount, 3);
}

TEST(HufTree, NoCodeUnitGivesAnEmptyTree) {
    for (const std::u16string_view plain : {std::u16string_view(), std::u16string_view(u"\uFFFF\uFFFF")}) {
        const huf::THufFile table = builtFrom(plain);
        EXPECT_TRUE(table.nodes.empty());
        EXPECT_EQ(table.nodeCount, 0);
        EXPECT_EQ(table.rootIndex, 0);
    }
}

TEST(HufTree, RefusesTablesNoTreeCanHold) {
    EXPECT_EQ(buildFailure(u"aaaa"), "Cannot pack a table whose texts use only one distinct character");
    std::u16string many;
    for (char16_t unit = 0x4E00; unit < 0x4E00 + 16385; ++unit) many.push_back(unit);
    EXPECT_EQ(buildFailure(many), "Too many distinct characters: 16385 (the limit is 16384)");
    many.pop_back();
    const huf::THufFile table = builtFrom(many);
    EXPECT_EQ(table.nodeCount, 32767);
    EXPECT_EQ(table.rootIndex, 32766);
}
