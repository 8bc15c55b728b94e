// The leaf ordering pass without its n^2 comparisons. After its first round
// (p = 0, which leaves a lightest leaf in front and is simply run as it is),
// each later round p takes leaf p into the sorted prefix before it: the leaf
// lands behind the leaves of its own weight, and the exchanges that follow
// carry the first leaf of every lighter weight group to the end of that
// group. So each weight group is a queue: a round appends to its own group
// and turns every lighter, non-empty group by one place.
//
// The turns are counted, not made: a group catches up on them only when a
// leaf joins it and once at the end, and a group that is full by then turns
// by moving its start alone; how many turns a group owes is read from a
// Fenwick tree over the weight ranks (HeavierRounds). Each group lives in a
// ring of its final size inside one array laid out in the final order of
// the groups.
#include <algorithm>
#include <functional>

#include "vellicord/huf/tree/HufTreeBuild.h"

namespace vellicord::huf {
namespace {

// How many rounds so far took a leaf heavier than a given weight: a Fenwick
// tree (binary indexed tree) over the weight ranks, heaviest first, whose
// slot i holds the rounds of a block of ranks ending at i whose length is
// the lowest set bit of i. Adding a round to a rank and summing all heavier
// ranks each touch O(log n) slots instead of one counter per rank.
class HeavierRounds {
public:
    explicit HeavierRounds(std::size_t ranks) : tree_(ranks + 1, 0) {}
    void add(std::size_t rank) {
        for (std::size_t i = rank + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
    }
    // Rounds whose leaf was strictly heavier than the given rank's weight.
    std::uint64_t heavierThan(std::size_t rank) const {
        std::uint64_t sum = 0;
        for (std::size_t i = rank; i > 0; i -= i & (~i + 1)) sum += tree_[i];
        return sum;
    }

private:
    std::vector<std::uint64_t> tree_;
};

// A queue of leaf indexes kept in a ring of fixed capacity.
struct Group {
    std::size_t base = 0;
    std::size_t capacity = 0;
    std::size_t head = 0;
    std::size_t count = 0;
    std::uint64_t roundsSeen = 0;
};

void turn(Group& group, std::vector<std::uint32_t>& ring, std::uint64_t turns) {
    if (group.count < 2) return;
    std::size_t steps = static_cast<std::size_t>(turns % group.count);
    if (steps == 0) return;
    std::uint32_t* slots = ring.data() + group.base;
    if (group.count == group.capacity) {
        group.head = (group.head + steps) % group.capacity;
        return;
    }
    // Moving the front item to the back k times equals moving the back item
    // to the front count - k times; take the shorter way.
    if (steps <= group.count / 2) {
        while (steps-- > 0) {
            slots[(group.head + group.count) % group.capacity] = slots[group.head];
            group.head = (group.head + 1) % group.capacity;
        }
    } else {
        for (steps = group.count - steps; steps > 0; --steps) {
            const std::uint32_t back = slots[(group.head + group.count - 1) % group.capacity];
            group.head = (group.head + group.capacity - 1) % group.capacity;
            slots[group.head] = back;
        }
    }
}

}  // namespace

void orderLeaves(HufNodeTable& leaves) {
    const std::size_t n = leaves.size();
    if (n < 2) return;
    for (std::size_t i = 1; i < n; ++i) {
        if (leaves[i].weight < leaves[0].weight) std::swap(leaves[i], leaves[0]);
    }

    std::vector<std::int32_t> weights;
    weights.reserve(n);
    for (const HufNode& leaf : leaves) weights.push_back(leaf.weight);
    std::sort(weights.begin(), weights.end(), std::greater<>());
    std::vector<std::size_t> rankOf(n);
    std::vector<Group> groups;
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0 || weights[i] != weights[i - 1]) groups.push_back(Group{i, 0, 0, 0, 0});
        ++groups.back().capacity;
    }
    weights.erase(std::unique(weights.begin(), weights.end()), weights.end());
    for (std::size_t i = 0; i < n; ++i) {
        const auto at = std::lower_bound(weights.begin(), weights.end(), leaves[i].weight, std::greater<>());
        rankOf[i] = static_cast<std::size_t>(at - weights.begin());
    }

    std::vector<std::uint32_t> ring(n);
    HeavierRounds rounds(groups.size());
    for (std::size_t p = 0; p < n; ++p) {
        const std::size_t rank = rankOf[p];
        Group& group = groups[rank];
        const std::uint64_t heavier = rounds.heavierThan(rank);
        turn(group, ring, heavier - group.roundsSeen);
        group.roundsSeen = heavier;
        ring[group.base + (group.head + group.count) % group.capacity] = static_cast<std::uint32_t>(p);
        ++group.count;
        rounds.add(rank);
    }

    HufNodeTable ordered;
    ordered.reserve(n);
    for (std::size_t rank = 0; rank < groups.size(); ++rank) {
        Group& group = groups[rank];
        turn(group, ring, rounds.heavierThan(rank) - group.roundsSeen);
        for (std::size_t k = 0; k < group.count; ++k) {
            ordered.push_back(leaves[ring[group.base + (group.head + k) % group.capacity]]);
        }
    }
    leaves = std::move(ordered);
}

}  // namespace vellicord::huf
