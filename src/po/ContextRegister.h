// Every active entry needs a context of its own. Contexts are noted in file
// order, so the first one used a second time is found as it comes and
// nothing needs keeping for a check at the end. A context that is just its
// id in decimal, as Vellicord writes nearly all of them, is told apart by
// the id alone, without its text; only the others keep theirs.
//
// Vellicord writes a table's entries in the order they have in it, where
// ids rise over long stretches. Rising ids form sorted runs: an id is
// looked for in each earlier run by a cursor that only moves forward while
// the current run rises, as in a merge, so the runs are read in order and
// nothing is hashed. Past a few runs (a file in no such order) the ids go
// into a hash table instead, as the other contexts do; its scattered
// accesses cost a cache miss each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellicord::po {

class ContextRegister {
public:
    // Notes an entry's context, which begins with id, and the entry's line.
    void add(std::string_view context, std::uint32_t id, std::size_t line);
    // Fails, naming both entries' lines, on the first entry in file order
    // whose context an earlier one used.
    void rejectDuplicate() const;

private:
    struct Slot {
        // The id of a context that is its id alone; for any other context
        // kOtherKey plus its index among the others.
        std::uint64_t key = 0;
        // The noting's number plus one; 0 marks a free slot.
        std::size_t noted = 0;
    };
    static constexpr std::uint64_t kOtherKey = std::uint64_t{1} << 32;
    static constexpr std::size_t kMostRuns = 16;

    // A run's ids are runIds_[begin, end); cursor is where the current
    // run's next id is to be looked for in it.
    struct Run {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t cursor = 0;
    };

    void addId(std::uint32_t id);
    // Whether id is in run; if so, cursor points to it.
    bool holds(Run& run, std::uint32_t id) const;
    // Looks for key in the hash table; notes a duplicate when it is there,
    // else puts it there.
    void findOrInsert(std::uint64_t key, std::string_view context);
    std::string_view otherText(std::uint64_t key) const;
    std::size_t hashOf(std::uint64_t key) const;
    void grow();
    void noteDuplicate(std::size_t earlier);

    std::vector<std::size_t> lines_;
    std::vector<std::uint32_t> runIds_;
    std::vector<std::size_t> runNoted_;
    std::vector<Run> runs_;
    // Whether the runs are full and further ids go into the hash table.
    bool hashingIds_ = false;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::string others_;
    std::vector<std::size_t> otherEnds_;
    // The first context used twice: the noting's number plus one, and that
    // of the earlier one.
    std::size_t duplicate_ = 0;
    std::size_t earlier_ = 0;
    std::string duplicateText_;
};

}  // namespace vellicord::po
