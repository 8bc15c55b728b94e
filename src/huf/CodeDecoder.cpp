// The decoder's two loops: one for the body of a range, where every lookup
// is known to lie within it and the bits stay in a register, and one for its
// last bits and for the walks that tables cannot take, which checks each
// step against the end of the range and of the stream.
#include "huf/CodeDecoder.h"

#include <algorithm>
#include <cstring>

#include "huf/ByteOrder.h"
#include "huf/HufError.h"

namespace huf {
namespace {

[[noreturn]] void failTree() {
    throw HufError("Not a huf file: invalid Huffman tree");
}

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
            if (child < 0 || static_cast<std::size_t>(child) >= nodes.size() || depth[static_cast<std::size_t>(child)] != 0) {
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

// Enough tables for the deepest codes of any usable tree; a damaged tree that
// would need more decodes the rest bit by bit.
constexpr std::size_t kMaxTables = 8192;

bool validLink(const HufNodeTable& nodes, std::int16_t link) {
    return link >= 0 && static_cast<std::size_t>(link) < nodes.size();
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

// The stream's bits from position on, at least 57 of them, in the low bits.
std::uint64_t loadBits(const std::uint8_t* stream, std::uint64_t position) {
    return loadLe64(stream + (position >> 3)) >> (position & 7);
}

// The same near the end of the stream, with zeros past it.
std::uint64_t loadBitsNearEnd(std::span<const std::uint8_t> stream, std::uint64_t position) {
    std::uint64_t word = 0;
    const std::size_t first = static_cast<std::size_t>(position >> 3);
    for (std::size_t k = 0; k < 8 && first + k < stream.size(); ++k) {
        word |= static_cast<std::uint64_t>(stream[first + k]) << (8 * k);
    }
    return word >> (position & 7);
}

}  // namespace

CodeDecoder::CodeDecoder(const HufNodeTable& nodes, std::uint16_t rootIndex) : nodes_(nodes), root_(rootIndex) {
    if (nodes_.empty()) return;
    cannotFail_ = root_ < nodes_.size() && everyWalkValid(nodes_, root_);
    if (root_ >= nodes_.size()) return;
    shortestCode_ = shortestCodeLength(nodes_, root_);
    buildTables();
}

void CodeDecoder::buildTables() {
    std::vector<std::int32_t> tableOfNode(nodes_.size(), -1);
    tableOfNode[root_] = 0;
    tables_.push_back(Table{0, kRootBits, root_});
    // Filling a table may add tables for the nodes its long codes reach.
    for (std::size_t index = 0; index < tables_.size(); ++index) fillTable(index, tableOfNode);
}

void CodeDecoder::fillTable(std::size_t index, std::vector<std::int32_t>& tableOfNode) {
    const Table table = tables_[index];
    lookups_.resize(table.first + (std::size_t{1} << table.width));
    for (std::size_t window = 0; window < (std::size_t{1} << table.width); ++window) {
        Lookup lookup{{0, 0, 0}, 0, 0};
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
                lookup.symbols[lookup.codes++] = static_cast<char16_t>(nodes_[node].symbol);
                lookup.bits = static_cast<std::uint8_t>(bit + 1);
                node = root_;
            }
        }
        if (lookup.codes == 0 && valid) {
            if (tableOfNode[node] < 0 && tables_.size() < kMaxTables) {
                tableOfNode[node] = static_cast<std::int32_t>(tables_.size());
                const std::size_t first = tables_.back().first + (std::size_t{1} << tables_.back().width);
                tables_.push_back(Table{first, kInnerBits, node});
            }
            if (tableOfNode[node] >= 0) {
                const Table& next = tables_[static_cast<std::size_t>(tableOfNode[node])];
                lookup.symbols[0] = static_cast<char16_t>(next.first & 0xFFFF);
                lookup.symbols[1] = static_cast<char16_t>(next.first >> 16);
                lookup.symbols[2] = static_cast<char16_t>(next.width);
                lookup.bits = static_cast<std::uint8_t>(table.width);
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

CodeDecoder::Step CodeDecoder::walkOneCode(std::size_t node, std::span<const std::uint8_t> stream,
                                           std::uint64_t& position, std::uint64_t end, char16_t& symbol) const {
    while (position < end) {
        const bool one = ((stream[static_cast<std::size_t>(position >> 3)] >> (position & 7)) & 1) != 0;
        ++position;
        const std::int16_t next = one ? nodes_[node].child1 : nodes_[node].child0;
        if (!validLink(nodes_, next)) failTree();
        node = static_cast<std::size_t>(next);
        if (nodes_[node].isLeaf()) {
            symbol = static_cast<char16_t>(nodes_[node].symbol);
            return Step::symbol;
        }
    }
    return Step::unfinished;
}

bool CodeDecoder::decode(std::span<const std::uint8_t> stream, std::uint64_t start, std::uint64_t count,
                         CodeUnitBuffer& out) const {
    if (count == 0 || nodes_.empty()) return true;
    if (root_ >= nodes_.size()) failTree();
    std::uint64_t position = start;
    const std::uint64_t end = start + count;
    // The table the next lookup is made in: its first lookup and width.
    std::size_t first = 0;
    unsigned width = kRootBits;
    // While 64 bits remain in the range, every lookup lies within it, and
    // the bits are taken from a word kept in a register between lookups.
    const std::uint64_t fastEnd = end >= 64 ? end - 63 : 0;
    bool walkNeeded = false;
    while (!walkNeeded && position < fastEnd) {
        char16_t* const room = out.room(kBatchRoom);
        char16_t* written = room;
        std::uint64_t bits = loadBits(stream.data(), position);
        unsigned available = 57;
        for (std::size_t step = 0; step < kBatch && position < fastEnd; ++step) {
            if (available < kRootBits) {
                bits = loadBits(stream.data(), position);
                available = 57;
            }
            const Lookup& lookup = lookups_[first + (bits & ((std::uint64_t{1} << width) - 1))];
            if (lookup.bits == 0) {
                walkNeeded = true;
                break;
            }
            position += lookup.bits;
            bits >>= lookup.bits;
            available -= lookup.bits;
            // Without a branch: whether a code ended here is hard to predict
            // in tables of many long codes.
            std::memcpy(written, lookup.symbols, sizeof lookup.symbols);
            written += lookup.codes;
            first = lookup.codes != 0 ? 0 : lookup.nextFirst();
            width = lookup.codes != 0 ? kRootBits : lookup.nextWidth();
        }
        out.extend(static_cast<std::size_t>(written - room));
    }
    // The last bits of the range, and whatever the tables leave to a walk.
    // A whole word can still be loaded unless the stream itself ends.
    const std::uint64_t streamBits = stream.size() * 8;
    const std::uint64_t wordEnd = streamBits >= 64 ? streamBits - 63 : 0;
    while (position < end) {
        char16_t* const room = out.room(kBatchRoom);
        char16_t* written = room;
        for (std::size_t step = 0; step < kBatch && position < end; ++step) {
            const std::uint64_t bits =
                position < wordEnd ? loadBits(stream.data(), position) : loadBitsNearEnd(stream, position);
            const Lookup& lookup = lookups_[first + (bits & ((std::uint64_t{1} << width) - 1))];
            if (lookup.bits != 0 && lookup.bits <= end - position) {
                position += lookup.bits;
                std::memcpy(written, lookup.symbols, sizeof lookup.symbols);
                written += lookup.codes;
                first = lookup.codes != 0 ? 0 : lookup.nextFirst();
                width = lookup.codes != 0 ? kRootBits : lookup.nextWidth();
                continue;
            }
            char16_t symbol = 0;
            if (walkOneCode(nodeOfTable(first), stream, position, end, symbol) == Step::unfinished) {
                out.extend(static_cast<std::size_t>(written - room));
                return false;
            }
            *written++ = symbol;
            first = 0;
            width = kRootBits;
        }
        out.extend(static_cast<std::size_t>(written - room));
    }
    return first == 0;
}

}  // namespace huf
