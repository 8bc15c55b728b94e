// The tree build exactly as the game's files were made: a quadratic ordering
// pass and a full search for each pick. Far too slow for tables with
// thousands of distinct code units, it stays as the reference that the fast
// build must match node for node.
#include "vellicord/huf/tree/HufTreeBuild.h"

namespace vellicord::huf {
namespace {

// Lowest weight among nodes without a parent; of equal weights the lowest
// index wins.
std::size_t pickLightest(const HufNodeTable& nodes, std::size_t end) {
    std::size_t kept = end;
    for (std::size_t j = 0; j < end; ++j) {
        if (nodes[j].parent == -1 && (kept == end || nodes[j].weight < nodes[kept].weight)) {
            kept = j;
        }
    }
    return kept;
}

std::int32_t addWeights(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

HufNodeTable buildNodeTableLiteral(const CodeUnitCounts& counted) {
    HufNodeTable nodes = leavesInSymbolOrder(counted);
    const std::size_t leafCount = nodes.size();

    // Selection-like pass whose exchanges reorder equal weights in a way only
    // this exact loop reproduces.
    for (std::size_t p = 0; p < leafCount; ++p) {
        for (std::size_t i = 0; i < leafCount; ++i) {
            if (nodes[i].weight < nodes[p].weight) {
                std::swap(nodes[i], nodes[p]);
            }
        }
    }

    for (std::size_t step = 1; step < leafCount; ++step) {
        const std::size_t m = nodes.size();
        nodes.push_back(HufNode{0, 0, -1, -1, -1});
        const std::size_t first = pickLightest(nodes, m);
        nodes[first].parent = static_cast<std::int16_t>(m);
        nodes[m].weight = nodes[first].weight;
        nodes[m].child0 = static_cast<std::int16_t>(first);
        const std::size_t second = pickLightest(nodes, m);
        nodes[second].parent = static_cast<std::int16_t>(m);
        nodes[m].weight = addWeights(nodes[m].weight, nodes[second].weight);
        nodes[m].child1 = static_cast<std::int16_t>(second);
    }
    return nodes;
}

void THufFile::buildTreeLiteral() {
    setTree(buildNodeTableLiteral(countCodeUnits(plainData)));
}

}  // namespace vellicord::huf
