#include "model/Merge.h"

#include <algorithm>
#include <unordered_map>

#include "model/IdPairing.h"
#include "model/SourceChange.h"

namespace vellicord::model {
namespace {

std::uint64_t keyOf(std::uint32_t id, std::uint32_t k) {
    return std::uint64_t{id} << 32 | k;
}

class Merger {
public:
    Merger(const SourceTable& source, const Translation& translation) : source_(source), translation_(translation) {
        for (std::uint32_t j = 0; j < translation.entries.size(); ++j) {
            const Entry& entry = translation.entries[j];
            if (!entry.removed) {
                active_.push_back(j);
                activeIds_.push_back(entry.id);
            } else if (translation.hasSources) {
                removedByKey_.emplace(keyOf(entry.id, entry.k), j);
            }
        }
        pairing_ = pairTables(source.ids, activeIds_);
        taken_.assign(translation.entries.size(), false);
    }

    void mergeActive(const std::function<void(const Entry&)>& onEntry) {
        for (std::size_t i = 0; i < source_.ids.size(); ++i) {
            entry_ = Entry{};
            entry_.id = source_.ids[i];
            entry_.k = pairing_.firstRank[i];
            entry_.source = source_.textOf(i);
            if (const Entry* earlier = partnerOf(i)) carry(*earlier);
            merged_.counts.add(entry_.state());
            onEntry(entry_);
        }
    }

    // What the source has no entry for, in the translation's order.
    Merged finish() {
        for (std::size_t j = 0; j < translation_.entries.size(); ++j) {
            const Entry& entry = translation_.entries[j];
            if (taken_[j]) continue;
            if (!entry.removed && entry.translation.empty()) {
                if (!translation_.hasSources) ++merged_.emptyUnpaired;
                continue;
            }
            Entry& kept = merged_.removed.emplace_back(entry);
            kept.removed = true;
            if (!translation_.hasSources) kept.k = pairing_.rankOfSecond(indexAmongActive(j));
        }
        merged_.counts.removed = merged_.removed.size();
        return std::move(merged_);
    }

private:
    // The earlier entry source entry i takes over, marked as taken.
    const Entry* partnerOf(std::size_t i) {
        std::size_t j;
        if (const std::uint32_t partner = pairing_.partnerOf(i); partner != kNoPartner) {
            j = active_[partner];
        } else if (const auto found = removedByKey_.find(keyOf(entry_.id, entry_.k)); found != removedByKey_.end()) {
            j = found->second;
        } else {
            return nullptr;
        }
        taken_[j] = true;
        return &translation_.entries[j];
    }

    void carry(const Entry& earlier) {
        entry_.translation = earlier.translation;
        entry_.notes = earlier.notes;
        entry_.flags = earlier.flags;
        if (!translation_.hasSources) return;
        const CarryOver carried =
            carryOver(earlier.state(), !earlier.previousSource.empty(), sourceChanged(earlier.source, entry_.source));
        entry_.needsReview = carried.needsReview;
        if (carried.previous == PreviousSource::EarlierPrevious) entry_.previousSource = earlier.previousSource;
        if (carried.previous == PreviousSource::EarlierSource) entry_.previousSource = earlier.source;
    }

    std::size_t indexAmongActive(std::size_t j) const {
        return static_cast<std::size_t>(std::lower_bound(active_.begin(), active_.end(), j) - active_.begin());
    }

    const SourceTable& source_;
    const Translation& translation_;
    std::vector<std::uint32_t> active_;
    std::vector<std::uint32_t> activeIds_;
    std::unordered_map<std::uint64_t, std::size_t> removedByKey_;
    IdPairing pairing_;
    std::vector<bool> taken_;
    Entry entry_;
    Merged merged_;
};

}  // namespace

Merged merge(const SourceTable& source, const Translation* translation,
             const std::function<void(const Entry&)>& onEntry) {
    if (translation == nullptr) {
        Merged merged;
        const std::vector<std::uint32_t> ranks = idRanks(source.ids);
        Entry entry;
        for (std::size_t i = 0; i < source.ids.size(); ++i) {
            entry.id = source.ids[i];
            entry.k = ranks[i];
            entry.source = source.textOf(i);
            onEntry(entry);
        }
        merged.counts.untranslated = source.ids.size();
        return merged;
    }
    Merger merger(source, *translation);
    merger.mergeActive(onEntry);
    return merger.finish();
}

}  // namespace vellicord::model
