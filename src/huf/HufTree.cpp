// Building the Huffman tree node for node as the HUF file stores it. The
// game's files were made by this exact procedure, ties and all, so the node
// table must come out identical: leaves first in the order the ordering pass
// leaves them, then inner nodes in the order they are made.
#include "huf/CodeUnitCounts.h"
#include "huf/HufFile.h"

namespace huf {
namespace {

HufNode makeLeaf(std::int32_t weight, std::uint16_t symbol) {
    return HufNode{weight, symbol, -1, -1, -1};
}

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

void THufFile::buildTreeLiteral() {
    const CodeUnitCounts counted = countCodeUnits(plainData);

    nodes.clear();
    for (std::size_t unit = 0; unit < counted.counts.size(); ++unit) {
        if (counted.counts[unit] > 0) {
            nodes.push_back(makeLeaf(counted.counts[unit], static_cast<std::uint16_t>(unit)));
        }
    }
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

    nodeCount = static_cast<std::uint16_t>(nodes.size());
    rootIndex = static_cast<std::uint16_t>(nodes.empty() ? 0 : nodes.size() - 1);
}

void THufFile::buildTree() {
    buildTreeLiteral();
}

}  // namespace huf
