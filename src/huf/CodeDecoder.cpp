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
    heights_ = subtreeHeights(nodes_, root_, kInnerBits);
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
                tables_.push_back(Table{first, std::max(1u, static_cast<unsigned>(heights_[node])), node});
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

struct CodeDecoder::Lane {
    std::span<const BitRange> ranges;
    std::size_t next = 0;
    DecodedRanges& out;
    Cursor cursor{};
};

// One lookup for a cursor, and whether it can be taken whole: all of its
// codes end within the range. Inlined into the loops below, so that each
// cursor lives in registers.
[[gnu::always_inline]] inline const CodeDecoder::Lookup& CodeDecoder::peek(const std::uint8_t* stream,
                                                                           const Cursor& cursor) const {
    const std::uint64_t bits = loadBits(stream, cursor.position);
    return lookups_[cursor.first + (bits & ((std::uint64_t{1} << cursor.width) - 1))];
}

[[gnu::always_inline]] inline bool CodeDecoder::fits(const Lookup& lookup, const Cursor& cursor) {
    return lookup.bits != 0 && lookup.bits <= cursor.end - cursor.position;
}

[[gnu::always_inline]] inline void CodeDecoder::take(const Lookup& lookup, Cursor& cursor, char16_t*& out) {
    cursor.position += lookup.bits;
    // Without a branch: whether a code ended here is hard to predict in
    // tables of many long codes.
    std::memcpy(out, lookup.symbols, sizeof lookup.symbols);
    out += lookup.codes;
    cursor.first = lookup.codes != 0 ? 0 : lookup.nextFirst();
    cursor.width = lookup.codes != 0 ? kRootBits : lookup.nextWidth();
}

void CodeDecoder::fastRounds(const std::uint8_t* stream, std::uint64_t wordEnd, Cursor& cursor, char16_t*& out,
                             std::size_t rounds) const {
    Cursor c = cursor;
    char16_t* written = out;
    for (std::size_t round = 0; round < rounds && c.position < wordEnd; ++round) {
        const Lookup& lookup = peek(stream, c);
        if (!fits(lookup, c)) break;
        take(lookup, c, written);
    }
    cursor = c;
    out = written;
}

void CodeDecoder::fastRounds(const std::uint8_t* stream, std::uint64_t wordEnd, Cursor& cursorA, char16_t*& outA,
                             Cursor& cursorB, char16_t*& outB, std::size_t rounds) const {
    Cursor a = cursorA;
    Cursor b = cursorB;
    char16_t* writtenA = outA;
    char16_t* writtenB = outB;
    for (std::size_t round = 0; round < rounds && a.position < wordEnd && b.position < wordEnd; ++round) {
        const Lookup& lookupA = peek(stream, a);
        const Lookup& lookupB = peek(stream, b);
        if (!fits(lookupA, a) || !fits(lookupB, b)) break;
        take(lookupA, a, writtenA);
        take(lookupB, b, writtenB);
    }
    cursorA = a;
    cursorB = b;
    outA = writtenA;
    outB = writtenB;
}

bool CodeDecoder::canTakeWhole(const std::uint8_t* stream, std::uint64_t wordEnd, const Cursor& cursor) const {
    return cursor.position < wordEnd && fits(peek(stream, cursor), cursor);
}

bool CodeDecoder::finishRange(std::span<const std::uint8_t> stream, Cursor& cursor, CodeUnitBuffer& out) const {
    const std::uint64_t streamBits = stream.size() * 8;
    const std::uint64_t wordEnd = streamBits >= 64 ? streamBits - 63 : 0;
    std::uint64_t position = cursor.position;
    const std::uint64_t end = cursor.end;
    std::size_t first = cursor.first;
    unsigned width = cursor.width;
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
                cursor = Cursor{position, end, 0, kRootBits};
                return false;
            }
            *written++ = symbol;
            first = 0;
            width = kRootBits;
        }
        out.extend(static_cast<std::size_t>(written - room));
    }
    cursor = Cursor{position, end, first, width};
    return first == 0;
}

bool CodeDecoder::decode(std::span<const std::uint8_t> stream, std::uint64_t start, std::uint64_t count,
                         CodeUnitBuffer& out) const {
    if (count == 0 || nodes_.empty()) return true;
    if (root_ >= nodes_.size()) failTree();
    const std::uint64_t streamBits = stream.size() * 8;
    const std::uint64_t wordEnd = streamBits >= 64 ? streamBits - 63 : 0;
    Cursor cursor{start, start + count, 0, kRootBits};
    while (canTakeWhole(stream.data(), wordEnd, cursor)) {
        char16_t* const room = out.room(kBatchRoom);
        char16_t* written = room;
        fastRounds(stream.data(), wordEnd, cursor, written, kBatch);
        out.extend(static_cast<std::size_t>(written - room));
    }
    return finishRange(stream, cursor, out);
}

// Sets the lane's cursor at the start of its next range that has bits to
// decode, closing the empty ones on the way; false when none is left.
bool CodeDecoder::startNextRange(Lane& lane) const {
    while (lane.next < lane.ranges.size()) {
        const BitRange range = lane.ranges[lane.next++];
        if (range.count == 0 || nodes_.empty()) {
            lane.out.ends.push_back(lane.out.units.size());
            continue;
        }
        if (root_ >= nodes_.size()) failTree();
        lane.cursor = Cursor{range.start, range.start + range.count, 0, kRootBits};
        return true;
    }
    return false;
}

// The rest of a lane alone: its current range, then the others.
void CodeDecoder::decodeLane(std::span<const std::uint8_t> stream, Lane& lane) const {
    const std::uint64_t streamBits = stream.size() * 8;
    const std::uint64_t wordEnd = streamBits >= 64 ? streamBits - 63 : 0;
    do {
        while (canTakeWhole(stream.data(), wordEnd, lane.cursor)) {
            char16_t* const room = lane.out.units.room(kBatchRoom);
            char16_t* written = room;
            fastRounds(stream.data(), wordEnd, lane.cursor, written, kBatch);
            lane.out.units.extend(static_cast<std::size_t>(written - room));
        }
        finishRange(stream, lane.cursor, lane.out.units);
        lane.out.ends.push_back(lane.out.units.size());
    } while (startNextRange(lane));
}

void CodeDecoder::decodeSideBySide(std::span<const std::uint8_t> stream, std::span<const BitRange> a,
                                   DecodedRanges& outA, std::span<const BitRange> b, DecodedRanges& outB) const {
    const std::uint64_t streamBits = stream.size() * 8;
    const std::uint64_t wordEnd = streamBits >= 64 ? streamBits - 63 : 0;
    Lane lanes[2] = {Lane{a, 0, outA}, Lane{b, 0, outB}};
    bool active[2] = {startNextRange(lanes[0]), startNextRange(lanes[1])};
    while (active[0] && active[1]) {
        char16_t* const rooms[2] = {lanes[0].out.units.room(kBatchRoom), lanes[1].out.units.room(kBatchRoom)};
        char16_t* written[2] = {rooms[0], rooms[1]};
        fastRounds(stream.data(), wordEnd, lanes[0].cursor, written[0], lanes[1].cursor, written[1], kBatch);
        for (std::size_t k = 0; k < 2; ++k) {
            Lane& lane = lanes[k];
            lane.out.units.extend(static_cast<std::size_t>(written[k] - rooms[k]));
            // The end of a range, or a step the tables cannot take whole.
            if (!canTakeWhole(stream.data(), wordEnd, lane.cursor)) {
                finishRange(stream, lane.cursor, lane.out.units);
                lane.out.ends.push_back(lane.out.units.size());
                active[k] = startNextRange(lane);
            }
        }
    }
    for (std::size_t k = 0; k < 2; ++k) {
        if (active[k]) decodeLane(stream, lanes[k]);
    }
}

}  // namespace huf
