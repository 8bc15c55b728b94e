// Building the decoder's lookup tables from the node table, once per
// decoder: a table at the root and one for each node that a long code
// reaches at a table's end, each no wider than its subtree is deep; and,
// for a caller that decodes into bytes, the forms of every lookup's codes.
// A damaged tree gets tables as far as its links are sound; the rest is
// left to the walk bit by bit.
#include "vellicord/huf/decode/CodeDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vellicord::huf {
namespace {

// The depth of the shallowest leaf reachable from the root: no code is
// shorter. A breadth-first search that visits each node once, so cycles and
// bad links in a damaged tree cannot hold it up.
std::uint64_t shortestCodeLength(const HufNodeTable& nodes, std::size_t root) {
    std::vector<std::uint32_t> depth(nodes.size(), 0);
    std::vector<std::size_t> queue{root};
    depth[root] = 1;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const std::size_t node = queue[next];
        for (const std::int16_t child : {nodes[node].child0, nodes[node].child1}) {
            if (child < 0 || static_cast<std::size_t>(child) >= nodes.size() ||
                depth[static_cast<std::size_t>(child)] != 0) {
                continue;
            }
            const auto index = static_cast<std::size_t>(child);
            if (nodes[index].isLeaf()) return depth[node];
            depth[index] = depth[node] + 1;
            queue.push_back(index);
        }
    }
    return 1;
}

// Whether every link a walk from the root can follow names a node: the
// root's two links, and both links of each inner node reached from it.
bool everyWalkValid(const HufNodeTable& nodes, std::size_t root) {
    std::vector<bool> seen(nodes.size(), false);
    std::vector<std::size_t> queue{root};
    seen[root] = true;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const std::size_t node = queue[next];
        for (const std::int16_t child : {nodes[node].child0, nodes[node].child1}) {
            if (!validLink(nodes, child)) return false;
            const auto index = static_cast<std::size_t>(child);
            if (seen[index] || nodes[index].isLeaf()) continue;
            seen[index] = true;
            queue.push_back(index);
        }
    }
    return true;
}

// How many more bits the longest code below each node takes, at most
// `cap`: a table for a node is made no wider than that, so the many small
// subtrees deep in a large tree get small tables and the tables as a whole
// stay in the processor's caches. A cycle or a bad link counts as the cap.
std::vector<std::uint8_t> subtreeHeights(const HufNodeTable& nodes, std::size_t root, unsigned cap) {
    enum : std::uint8_t { unseen, open, done };
    std::vector<std::uint8_t> state(nodes.size(), unseen);
    std::vector<std::uint8_t> height(nodes.size(), static_cast<std::uint8_t>(cap));
    std::vector<std::size_t> stack{root};
    while (!stack.empty()) {
        const std::size_t node = stack.back();
        if (state[node] == done) {
            stack.pop_back();
            continue;
        }
        const std::int16_t links[] = {nodes[node].child0, nodes[node].child1};
        if (nodes[node].isLeaf() || !validLink(nodes, links[0]) || !validLink(nodes, links[1])) {
            height[node] = nodes[node].isLeaf() ? 0 : static_cast<std::uint8_t>(cap);
            state[node] = done;
            stack.pop_back();
            continue;
        }
        if (state[node] == unseen) {
            state[node] = open;
            for (const std::int16_t link : links) {
                const auto child = static_cast<std::size_t>(link);
                if (state[child] == unseen) stack.push_back(child);
            }
            continue;
        }
        unsigned below = 0;
        for (const std::int16_t link : links) {
            const auto child = static_cast<std::size_t>(link);
            below = std::max(below, state[child] == done ? height[child] + 1u : cap);
        }
        height[node] = static_cast<std::uint8_t>(std::min(below, cap));
        state[node] = done;
        stack.pop_back();
    }
    return height;
}

}  // namespace

CodeDecoder::CodeDecoder(const HufNodeTable& nodes, std::uint16_t rootIndex, FormFunction formOf)
    : nodes_(nodes), root_(rootIndex) {
    if (nodes_.empty()) return;
    cannotFail_ = root_ < nodes_.size() && everyWalkValid(nodes_, root_);
    if (root_ >= nodes_.size()) return;
    shortestCode_ = shortestCodeLength(nodes_, root_);
    buildTables(formOf);
}

void CodeDecoder::buildTables(FormFunction formOf) {
    const std::vector<std::uint8_t> heights = subtreeHeights(nodes_, root_, kInnerBits);
    std::vector<std::int32_t> tableOfNode(nodes_.size(), -1);
    std::vector<CodeEnds> codeEnds;
    tableOfNode[root_] = 0;
    tables_.push_back(Table{0, kRootBits, root_});
    // Filling a table may add tables for the nodes its long codes reach.
    for (std::size_t index = 0; index < tables_.size(); ++index) fillTable(index, heights, tableOfNode, codeEnds);
    if (formOf != nullptr) buildForms(formOf, codeEnds);
}

void CodeDecoder::fillTable(std::size_t index, const std::vector<std::uint8_t>& heights,
                            std::vector<std::int32_t>& tableOfNode, std::vector<CodeEnds>& codeEnds) {
    const Table table = tables_[index];
    lookups_.resize(table.first + (std::size_t{1} << table.width));
    codeEnds.resize(lookups_.size());
    for (std::size_t window = 0; window < (std::size_t{1} << table.width); ++window) {
        Lookup lookup{{0, 0, 0}, 0, 0};
        CodeEnds& ends = codeEnds[table.first + window];
        std::size_t node = table.node;
        unsigned bit = 0;
        bool valid = true;
        for (; bit < table.width && lookup.codes < 3; ++bit) {
            const std::int16_t next = ((window >> bit) & 1) != 0 ? nodes_[node].child1 : nodes_[node].child0;
            if (!validLink(nodes_, next)) {
                valid = false;
                break;
            }
            node = static_cast<std::size_t>(next);
            if (nodes_[node].isLeaf()) {
                ends[lookup.codes] = static_cast<std::uint8_t>(bit + 1);
                lookup.symbols[lookup.codes++] = static_cast<char16_t>(nodes_[node].symbol);
                lookup.bits = static_cast<std::uint8_t>(bit + 1);
                node = root_;
            }
        }
        if (lookup.codes == 0 && valid) {
            if (tableOfNode[node] < 0 && tables_.size() < kMaxTables) {
                tableOfNode[node] = static_cast<std::int32_t>(tables_.size());
                const std::size_t first = tables_.back().first + (std::size_t{1} << tables_.back().width);
                tables_.push_back(Table{first, std::max(1u, static_cast<unsigned>(heights[node])), node});
            }
            if (tableOfNode[node] >= 0) {
                const Table& next = tables_[static_cast<std::size_t>(tableOfNode[node])];
                lookup = Lookup::goingOn(next.first, next.width, table.width);
            }
        }
        lookups_[table.first + window] = lookup;
    }
}

std::size_t CodeDecoder::nodeOfTable(std::size_t first) const {
    const auto table = std::lower_bound(tables_.begin(), tables_.end(), first,
                                        [](const Table& t, std::size_t value) { return t.first < value; });
    return table->node;
}

void CodeDecoder::buildForms(FormFunction formOf, const std::vector<CodeEnds>& codeEnds) {
    forms_.assign(lookups_.size(), Form{});
    formEnds_.assign(lookups_.size(), FormEnds{});
    for (std::size_t i = 0; i < lookups_.size(); ++i) {
        const Lookup& lookup = lookups_[i];
        Form& form = forms_[i];
        if (lookup.codes == 0) {
            form.bits = lookup.bits;
            const std::uint64_t next = lookup.nextTable();
            std::memcpy(form.bytes, &next, kNextTableBytes);
            continue;
        }
        // The codes whose forms fit, up to the first without one: a lookup
        // taken in part is the same as one of fewer codes, ending earlier.
        // Each form takes at most three bytes.
        char written[kUnitRoom * 3];
        for (std::size_t k = 0; k < lookup.codes; ++k) {
            const std::size_t length = formOf(lookup.symbols[k], written + form.length);
            if (length == 0 || form.length + length > kFormBytes) break;
            form.length = static_cast<std::uint8_t>(form.length + length);
            form.bits = codeEnds[i][k];
            formEnds_[i].codes = static_cast<std::uint8_t>(k + 1);
            formEnds_[i].ends[k] = FormEnds::codeEnd(codeEnds[i][k], form.length);
        }
        std::memcpy(form.bytes, written, form.length);
    }
}

}  // namespace vellicord::huf
