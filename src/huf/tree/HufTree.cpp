// Building the Huffman tree node for node as the HUF file stores it. The
// game's files were made by a quadratic procedure (kept in HufTreeLiteral.cpp)
// whose ties decide the table, so this faster build reproduces its choices
// exactly rather than building just any Huffman tree: the leaves come in the
// order its ordering pass leaves them (LeafOrder.cpp), and its picks are a
// merge of two queues. Leaves are taken lightest weight first and, within a
// weight, lowest index first; inner nodes are made with non-decreasing
// weights, so they leave in the order they were made. A leaf wins a tie with
// an inner node because its index is lower.
#include "vellicord/huf/tree/HufTreeBuild.h"

namespace vellicord::huf {
namespace {

HufNode makeLeaf(std::int32_t weight, std::uint16_t symbol) {
    return HufNode{weight, symbol, -1, -1, -1};
}

// Leaf indexes in the order the picks take them.
std::vector<std::int16_t> leafPickOrder(const HufNodeTable& leaves) {
    std::vector<std::int16_t> order;
    order.reserve(leaves.size());
    std::size_t end = leaves.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && leaves[start - 1].weight == leaves[end - 1].weight) --start;
        for (std::size_t i = start; i < end; ++i) order.push_back(static_cast<std::int16_t>(i));
        end = start;
    }
    return order;
}

}  // namespace

HufNodeTable leavesInSymbolOrder(const CodeUnitCounts& counted) {
    HufNodeTable leaves;
    leaves.reserve(counted.distinct);
    for (std::size_t unit = 0; unit < counted.counts.size(); ++unit) {
        if (counted.counts[unit] > 0) {
            leaves.push_back(makeLeaf(counted.counts[unit], static_cast<std::uint16_t>(unit)));
        }
    }
    return leaves;
}

HufNodeTable buildNodeTable(const CodeUnitCounts& counted) {
    HufNodeTable nodes = leavesInSymbolOrder(counted);
    orderLeaves(nodes);
    const std::size_t leafCount = nodes.size();
    if (leafCount < 2) return nodes;
    const std::vector<std::int16_t> leafOrder = leafPickOrder(nodes);

    nodes.reserve(2 * leafCount - 1);
    std::size_t nextLeaf = 0;
    auto nextInner = static_cast<std::int16_t>(leafCount);
    const auto pick = [&](std::int16_t parent) {
        const bool innerWaiting = nextInner < parent;
        const bool takeLeaf =
            nextLeaf < leafCount && (!innerWaiting || nodes[static_cast<std::size_t>(leafOrder[nextLeaf])].weight <=
                                                          nodes[static_cast<std::size_t>(nextInner)].weight);
        const std::int16_t picked = takeLeaf ? leafOrder[nextLeaf++] : nextInner++;
        nodes[static_cast<std::size_t>(picked)].parent = parent;
        return picked;
    };
    for (std::size_t m = leafCount; m < 2 * leafCount - 1; ++m) {
        const auto index = static_cast<std::int16_t>(m);
        nodes.push_back(HufNode{0, 0, -1, -1, -1});
        const std::int16_t first = pick(index);
        const std::int16_t second = pick(index);
        HufNode& inner = nodes[m];
        inner.child0 = first;
        inner.child1 = second;
        inner.weight =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(nodes[static_cast<std::size_t>(first)].weight) +
                                      static_cast<std::uint32_t>(nodes[static_cast<std::size_t>(second)].weight));
    }
    return nodes;
}

void THufFile::buildTree() {
    setTree(buildNodeTable(countCodeUnits(plainData)));
}

void THufFile::setTree(HufNodeTable&& built) {
    nodes = std::move(built);
    nodeCount = static_cast<std::uint16_t>(nodes.size());
    rootIndex = static_cast<std::uint16_t>(nodes.empty() ? 0 : nodes.size() - 1);
}

}  // namespace vellicord::huf
