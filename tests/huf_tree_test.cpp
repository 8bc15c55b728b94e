/*
 * Tests the Huffman node table that buildTree derives from the counts of the code units in plain
 * data. Small known texts fix the exact layout: leaves first, internal nodes after them, and the
 * root last. Edge cases include empty input, U+FFFF, which is never counted, and the refused
 * sizes. The fast buildNodeTable is checked against buildNodeTableLiteral over generated count
 * tables and through plain data. countCodeUnits is checked on a large stream against a plain
 * count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "support/Plain.h"
#include "testing/Failure.h"
#include "testing/HufImage.h"
#include "vellicord/base/Error.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/tree/CodeUnitCounts.h"
#include "vellicord/huf/tree/HufTreeBuild.h"

using namespace vellicord;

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
    return failureOf([plain] { builtFrom(plain); }, "(built)");
}

}  // namespace

// Each node lists its weight, its code unit (0 on internal nodes), its parent index (-1 on the
// root) and two child indexes (-1 on leaves). In "ABCC", leaf C of weight 2 and node 3 of weight 2
// (B plus A) join under the root, node 4, of weight 4.
TEST(HufTree, NodeTablesOfKnownTables) {
    const struct {
        std::u16string plain;
        std::vector<HufNode> nodes;
    } cases[] = {
        {u"abracadabra", abracadabraTree()},
        {u"ABCC",
         {{2, u'C', 4, -1, -1}, {1, u'B', 3, -1, -1}, {1, u'A', 3, -1, -1}, {2, 0, 4, 1, 2}, {4, 0, -1, 0, 3}}},
        {u"AABBC",
         {{2, u'B', 3, -1, -1}, {2, u'A', 4, -1, -1}, {1, u'C', 3, -1, -1}, {3, 0, 4, 2, 0}, {5, 0, -1, 1, 3}}},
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

// "aaaaabbrrcd" has the counts of "abracadabra" (a 5, b 2, r 2, c 1, d 1), so it yields the same
// table. The stream position of 6 does not limit what is counted.
TEST(HufTree, DependsOnlyOnCountsAndReplacesAnyEarlierTable) {
    huf::THufFile table = builtFrom(u"abracadabra");
    setPlain(table.plainData, u"aaaaabbrrcd");
    table.plainData.setPosition(6);
    table.buildTree();
    EXPECT_EQ(table.nodes, abracadabraTree());
    setPlain(table.plainData, u"aab");
    // A second build replaces the earlier table entirely: two distinct units give three nodes.
    table.buildTree();
    EXPECT_EQ(table.nodeCount, 3);
}

TEST(HufTree, NoCodeUnitGivesAnEmptyTree) {
    // With no countable code unit the tree is simply empty, with no refusal.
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
    // 16385 distinct units are refused. 16384 units build 2·16384−1 = 32767 nodes, with the root
    // at the last index, 32766.
    EXPECT_EQ(buildFailure(many), "Too many distinct characters: 16385 (the limit is 16384)");
    many.pop_back();
    const huf::THufFile table = builtFrom(many);
    EXPECT_EQ(table.nodeCount, 32767);
    EXPECT_EQ(table.rootIndex, 32766);
}

namespace {

// Counts giving these weights to code units in ascending order, spread over
// the whole range so that gaps between code units play a part too.
huf::CodeUnitCounts countsFor(const std::vector<std::int32_t>& weights, std::mt19937& random) {
    // Draws from the code units 0 to 0xFFFE, since U+FFFF has no slot. It keeps n of them at
    // random and sorts them, so weights[i] goes to the i-th smallest chosen unit.
    std::vector<std::uint16_t> units(0xFFFF);
    std::iota(units.begin(), units.end(), std::uint16_t{0});
    std::shuffle(units.begin(), units.end(), random);
    units.resize(weights.size());
    std::sort(units.begin(), units.end());
    huf::CodeUnitCounts counted;
    counted.counts.assign(0xFFFF, 0);
    for (std::size_t i = 0; i < weights.size(); ++i) counted.counts[units[i]] = weights[i];
    // Every pattern gives weights of at least 1, so the number of nonzero counts is exactly n.
    counted.distinct = weights.size();
    return counted;
}

// Weight patterns that stress the ties of the ordering pass and the picks.
// Every total stays below 2^31.
std::vector<std::int32_t> weightsOf(int pattern, std::size_t n, std::mt19937& random) {
    const auto uniform = [&random](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    std::vector<std::int32_t> weights(n);
    // root is floor(sqrt(n)), at least 1. Pattern 6 cycles weights through 1..root: for n = 17,
    // root is 4, giving 1, 2, 3, 4, 1, 2, ...
    const auto root = static_cast<std::size_t>(std::max(1.0, std::sqrt(static_cast<double>(n))));
    for (std::size_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::int32_t>(i);
        switch (pattern) {
            case 0:
                weights[i] = 7;
                break;  // all equal
            case 1:
                weights[i] = uniform(1, 3);
                break;  // many ties
            case 2:
                weights[i] = uniform(1, 100000);
                break;  // few ties
            case 3:
                weights[i] = 1 + k % 2;
                break;  // alternating
            case 4:
                weights[i] = 1 + k;
                break;  // rising
            case 5:
                weights[i] = static_cast<std::int32_t>(n) - k;
                break;  // falling
            case 6:
                weights[i] = 1 + static_cast<std::int32_t>(i % root);
                break;  // interleaved groups
            case 7:
                weights[i] = std::max(1, 100000 / (1 + k));
                break;  // Zipf by code unit
            case 8:
                weights[i] = k < 30 ? (1 << (k % 30)) : uniform(1, 4);
                break;  // deep and shallow
            default:
                weights[i] = uniform(1, 1 << uniform(0, 16));
                break;  // mixed scales
        }
    }
    // Without the shuffle, the heavy weights of these two patterns would all sit on the lowest
    // code units.
    if (pattern == 7 || pattern == 8) {
        std::shuffle(weights.begin(), weights.end(), random);
    }
    return weights;
}

void expectFastBuildGivesTheLiteralTable(std::mt19937& random, int pattern, std::size_t n) {
    const huf::CodeUnitCounts counted = countsFor(weightsOf(pattern, n, random), random);
    // ASSERT stops the helper at the first mismatch. The message names the pattern and the size,
    // so a failure can be reproduced.
    ASSERT_EQ(huf::buildNodeTable(counted), huf::buildNodeTableLiteral(counted))
        << "pattern " << pattern << ", " << n << " code units";
}

}  // namespace

TEST(HufTree, FastBuildGivesTheLiteralTable) {
    std::mt19937 random(6);
    constexpr int kPatterns = 10;
    for (int pattern = 0; pattern < kPatterns; ++pattern) {
        // Fixed sizes from 2 upward cover the smallest trees. The 30 random sizes per pattern draw
        // from the same seeded generator, so every run repeats them.
        for (const std::size_t n : {2u, 3u, 4u, 5u, 8u, 17u, 256u, 1000u}) {
            expectFastBuildGivesTheLiteralTable(random, pattern, n);
        }
        for (int round = 0; round < 30; ++round) {
            expectFastBuildGivesTheLiteralTable(random, pattern,
                                                std::uniform_int_distribution<std::size_t>(2, 120)(random));
        }
    }
}

// The literal build is quadratic: at thousands of code units this one test
// takes longer than all the others together, so it runs with the slow set.
TEST(HufTreeSlow, FastBuildGivesTheLiteralTableAtThousandsOfCodeUnits) {
    std::mt19937 random(6);
    // Pattern 1, with many ties, and pattern 6, with interleaved groups, also run at the 16384
    // limit.
    for (const int pattern : {1, 2, 3, 6}) expectFastBuildGivesTheLiteralTable(random, pattern, 4096);
    for (const int pattern : {1, 6}) expectFastBuildGivesTheLiteralTable(random, pattern, 16384);
}

TEST(HufTree, BuildTreeAndTheLiteralBuildAgreeThroughPlainData) {
    huf::THufFile fast;
    setPlain(fast.plainData, u"the quick brown fox jumps over the lazy dog \u4E2D\u6587 \u0000 again and again");
    huf::THufFile literal;
    // The assignment copies the plain data before either build, so both builds count the same
    // bytes.
    literal.plainData = fast.plainData;
    fast.buildTree();
    literal.buildTreeLiteral();
    EXPECT_EQ(fast.nodes, literal.nodes);
    EXPECT_EQ(fast.nodeCount, literal.nodeCount);
    EXPECT_EQ(fast.rootIndex, literal.rootIndex);
}

TEST(HufTree, CountsLargeTablesLikeSmallOnes) {
    // Large tables are counted in two halves at once; every count must come
    // out as a plain count gives it, U+FFFF left out.
    std::mt19937 random(3);
    // An odd count of units, so the stream cannot split into two equal halves.
    std::vector<char16_t> units(5'000'001);
    // About one unit in seven is drawn from U+FFFD to U+FFFF, so U+FFFF sits beside countable
    // neighbours. The others are below 300.
    for (auto& unit : units) unit = static_cast<char16_t>(random() % 7 == 0 ? 0xFFFF - random() % 3 : random() % 300);
    huf::MemoryStream plain;
    for (const char16_t unit : units) {
        // Written low byte first, the same little-endian order plain data uses.
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(unit), static_cast<std::uint8_t>(unit >> 8)};
        plain.write(bytes, 2);
    }
    std::vector<std::int32_t> expected(huf::kUnpackableCodeUnit, 0);
    for (const char16_t unit : units) {
        if (unit != huf::kUnpackableCodeUnit) ++expected[unit];
    }
    const huf::CodeUnitCounts counted = huf::countCodeUnits(plain);
    EXPECT_EQ(counted.counts, expected);
    EXPECT_EQ(counted.distinct, static_cast<std::size_t>(std::count_if(expected.begin(), expected.end(),
                                                                       [](std::int32_t c) { return c != 0; })));
}
