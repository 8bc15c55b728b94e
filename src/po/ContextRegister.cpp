/*
 * Finds the first context used twice as entries arrive. add records each entry's line in lines_,
 * so a noting's number is its position there plus one, which slots and runs store. Contexts that
 * are a decimal id alone go to addId and are compared by id; the others are stored in others_ and
 * keyed by kOtherKey plus their index. Ids fill up to kMostRuns sorted runs, then the
 * open-addressing hash table that the other contexts use. rejectDuplicate reports after all adds.
 */
#include "vellicord/po/ContextRegister.h"

#include <algorithm>
#include <functional>

#include "vellicord/base/Error.h"
#include "vellicord/po/Catalog.h"

namespace vellicord::po {
namespace {

// A context is its id alone when it is all digits without a leading zero:
// the id that begins it then spells it exactly, so two such contexts are
// the same exactly when their ids are, and never the same as any other.
bool isIdAlone(std::string_view context) {
    // "0" alone is an id, but "007" is not, since the id 7 also spells "7".
    if (context.size() > 1 && context.front() == '0') return false;
    for (const char c : context) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Spreads ids over the whole table, the low bits (which pick the slot) as
// much as the high ones.
std::size_t mix(std::uint64_t value) {
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDu;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53u;
    value ^= value >> 33;
    return static_cast<std::size_t>(value);
}

}  // namespace

void ContextRegister::add(std::string_view context, std::uint32_t id, std::size_t line) {
    // After the first duplicate nothing more is noted, so lines_ stops growing and the noted
    // indices stay valid.
    if (duplicate_ != 0) return;
    // Pushed before the lookup, so lines_.size() is this noting's number plus one.
    lines_.push_back(line);
    if (isIdAlone(context)) {
        addId(id);
    } else {
        // The text is stored before findOrInsert because hashOf reads it back through otherText.
        const std::uint64_t key = kOtherKey + otherEnds_.size();
        others_.append(context);
        otherEnds_.push_back(others_.size());
        findOrInsert(key, context);
    }
    // A copy, since context is only a view valid during the call.
    if (duplicate_ != 0) duplicateText_ = context;
}

void ContextRegister::addId(std::uint32_t id) {
    if (!hashingIds_) {
        // Ids above the current run's last extend it; each earlier run's cursor only moves
        // forward, as in a merge.
        if (!runs_.empty() && id > runIds_.back()) {
            // The current run rises and so holds no id twice; the earlier
            // ones are looked in from where the last id was.
            for (std::size_t r = 0; r + 1 < runs_.size(); ++r) {
                Run& run = runs_[r];
                while (run.cursor < run.end && runIds_[run.cursor] < id) ++run.cursor;
                if (run.cursor < run.end && runIds_[run.cursor] == id) return noteDuplicate(runNoted_[run.cursor]);
            }
        } else if (runs_.size() < kMostRuns) {
            for (Run& run : runs_) {
                if (holds(run, id)) return noteDuplicate(runNoted_[run.cursor]);
            }
            runs_.push_back({runIds_.size(), runIds_.size(), runIds_.size()});
        } else {
            hashingIds_ = true;
        }
        if (!hashingIds_) {
            runIds_.push_back(id);
            runNoted_.push_back(lines_.size());
            ++runs_.back().end;
            return;
        }
    }
    // Once hashing, every id is still binary searched in all the runs before the table.
    for (Run& run : runs_) {
        if (holds(run, id)) return noteDuplicate(runNoted_[run.cursor]);
    }
    findOrInsert(id, {});
}

bool ContextRegister::holds(Run& run, std::uint32_t id) const {
    const auto first = runIds_.begin() + static_cast<std::ptrdiff_t>(run.begin);
    const auto last = runIds_.begin() + static_cast<std::ptrdiff_t>(run.end);
    run.cursor = static_cast<std::size_t>(std::lower_bound(first, last, id) - runIds_.begin());
    return run.cursor < run.end && runIds_[run.cursor] == id;
}

void ContextRegister::findOrInsert(std::uint64_t key, std::string_view context) {
    // Keeps the table at most half full. The first call, on an empty table, allocates 1024 slots,
    // and doubling keeps the size a power of two for the mask.
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hashOf(key) & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.noted == 0) {
            slot = {key, lines_.size()};
            ++used_;
            return;
        }
        // An id key never matches an other-context key, since a text equal to an id-alone context
        // would itself be id alone.
        const bool same = key < kOtherKey ? slot.key == key : slot.key >= kOtherKey && otherText(slot.key) == context;
        if (same) {
            noteDuplicate(slot.noted);
            return;
        }
    }
}

std::string_view ContextRegister::otherText(std::uint64_t key) const {
    const auto index = static_cast<std::size_t>(key - kOtherKey);
    const std::size_t start = index == 0 ? 0 : otherEnds_[index - 1];
    return std::string_view(others_).substr(start, otherEnds_[index] - start);
}

std::size_t ContextRegister::hashOf(std::uint64_t key) const {
    return key < kOtherKey ? mix(key) : std::hash<std::string_view>()(otherText(key));
}

void ContextRegister::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.noted == 0) continue;
        std::size_t at = hashOf(slot.key) & mask;
        while (slots_[at].noted != 0) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

void ContextRegister::noteDuplicate(std::size_t earlier) {
    duplicate_ = lines_.size();
    earlier_ = earlier;
}

void ContextRegister::rejectDuplicate() const {
    if (duplicate_ == 0) return;
    // Both numbers are one above their index in lines_.
    throw Error(poLineError(lines_[duplicate_ - 1],
                            "the context \"" + duplicateText_ + "\" was already used by the entry in line " +
                                std::to_string(lines_[earlier_ - 1]) + "; every entry needs its own"));
}

}  // namespace vellicord::po
