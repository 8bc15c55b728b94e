#include "po/ContextRegister.h"

#include <functional>

#include "huf/HufError.h"
#include "po/Catalog.h"

namespace po {
namespace {

// A context is its id alone when it is all digits without a leading zero:
// the id that begins it then spells it exactly, so two such contexts are
// the same exactly when their ids are, and never the same as any other.
bool isIdAlone(std::string_view context) {
    if (context.size() > 1 && context.front() == '0') return false;
    for (const char c : context) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Spreads ids that follow each other over the whole table.
std::size_t mix(std::uint64_t value) {
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDu;
    value ^= value >> 33;
    return static_cast<std::size_t>(value);
}

}  // namespace

std::string_view ContextRegister::otherText(std::uint64_t key) const {
    const auto index = static_cast<std::size_t>(key - kOtherKey);
    const std::size_t start = index == 0 ? 0 : otherEnds_[index - 1];
    return std::string_view(others_).substr(start, otherEnds_[index] - start);
}

std::size_t ContextRegister::hashOf(std::uint64_t key) const {
    return key < kOtherKey ? mix(key) : std::hash<std::string_view>()(otherText(key));
}

void ContextRegister::add(std::string_view context, std::uint32_t id, std::size_t line) {
    if (duplicate_ != 0) return;
    lines_.push_back(line);
    std::uint64_t key = id;
    if (!isIdAlone(context)) {
        key = kOtherKey + otherEnds_.size();
        others_.append(context);
        otherEnds_.push_back(others_.size());
    }
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hashOf(key) & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.noted == 0) {
            slot = {key, lines_.size()};
            ++used_;
            return;
        }
        const bool same = key < kOtherKey ? slot.key == key : slot.key >= kOtherKey && otherText(slot.key) == context;
        if (same) {
            duplicate_ = lines_.size();
            earlier_ = slot.noted;
            duplicateText_ = context;
            return;
        }
    }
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

void ContextRegister::rejectDuplicate() const {
    if (duplicate_ == 0) return;
    throw huf::HufError(poLineError(lines_[duplicate_ - 1],
                                    "the context \"" + duplicateText_ + "\" was already used by the entry in line " +
                                        std::to_string(lines_[earlier_ - 1]) + "; every entry needs its own"));
}

}  // namespace po
