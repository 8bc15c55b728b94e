/*
 * Pairs the source's ids with the earlier side's once, revives removed entries whose (id, k) an
 * unpaired source entry now has, and keeps as removed every earlier entry that nothing took.
 * entry() then fills one reused Entry per source entry from that pairing, the revived index or a
 * plain table's text, and counts it. entry() reads the ranks, active_ and revived_ that the
 * constructor leaves.
 */
#include "vellicord/model/Merge.h"

#include <unordered_map>

#include "vellicord/model/SourceChange.h"

namespace vellicord::model {
namespace {

// Packs the id above k so each (id, k) pair gets its own key: id 7 with k 2 gives 7·2^32 + 2.
std::uint64_t keyOf(std::uint32_t id, std::uint32_t k) {
    return std::uint64_t{id} << 32 | k;
}

}  // namespace

Merge::Merge(const SourceTable& source, const Translation* translation) : source_(source), translation_(translation) {
    // With no translation only the source's ranks are needed, as entry() reads firstRank;
    // earlierOf then answers null, and counts_.removed stays 0.
    if (translation == nullptr) {
        pairing_.firstRank = idRanks(source.ids);
        return;
    }
    if (translation->plain) {
        mergePlain(*translation->plain);
    } else {
        mergeEntries(translation->entries);
    }
    counts_.removed = removed_.size();
}

void Merge::mergePlain(const PlainTexts& plain) {
    pairing_ = pairTables(source_.ids, plain.ids);
    for (std::size_t j = 0; j < plain.ids.size(); ++j) {
        if (pairing_.paired(j)) continue;
        const std::u16string_view text = plain.textOf(j);
        if (text.empty()) {
            ++emptyUnpaired_;
            continue;
        }
        Entry& kept = removed_.emplace_back();
        kept.id = plain.ids[j];
        kept.k = pairing_.rankOfSecond(j);
        kept.translation = text;
        kept.removed = true;
    }
}

void Merge::mergeEntries(const std::vector<Entry>& entries) {
    std::vector<std::uint32_t> activeIds;
    std::unordered_map<std::uint64_t, std::uint32_t> removedByKey;
    for (std::uint32_t j = 0; j < entries.size(); ++j) {
        if (!entries[j].removed) {
            active_.push_back(j);
            activeIds.push_back(entries[j].id);
        } else {
            // On a repeated (id, k) among removed entries, emplace keeps the first; the later one
            // is never taken and so is kept again as removed below.
            removedByKey.emplace(keyOf(entries[j].id, entries[j].k), j);
        }
    }
    pairing_ = pairTables(source_.ids, activeIds);

    std::vector<bool> taken(entries.size(), false);
    for (std::size_t a = 0; a < active_.size(); ++a) taken[active_[a]] = pairing_.paired(a);
    if (!removedByKey.empty()) {
        revived_.assign(source_.ids.size(), kNoPartner);
        for (std::size_t i = 0; i < source_.ids.size(); ++i) {
            // Only a source entry that the active side left unpaired may revive a removed one,
            // matched by its own rank: the second source entry with id 9 takes the removed entry
            // kept as (9, 2).
            if (pairing_.partnerOf(i) != kNoPartner) continue;
            const auto found = removedByKey.find(keyOf(source_.ids[i], pairing_.firstRank[i]));
            if (found == removedByKey.end()) continue;
            revived_[i] = found->second;
            taken[found->second] = true;
        }
    }
    std::size_t a = 0;
    for (std::size_t j = 0; j < entries.size(); ++j) {
        const bool active = !entries[j].removed;
        // a counts every active entry, taken or not, before the skip, so among stays the entry's
        // index on the paired side.
        const std::size_t among = active ? a++ : 0;
        // An untranslated entry whose id left holds nothing to keep.
        if (taken[j] || (active && entries[j].translation.empty())) continue;
        Entry& kept = removed_.emplace_back(entries[j]);
        kept.removed = true;
        // An active entry is named by its place among its id's.
        if (active) kept.k = pairing_.rankOfSecond(among);
    }
}

const Entry& Merge::entry(std::size_t i) {
    entry_.id = source_.ids[i];
    entry_.k = pairing_.firstRank[i];
    entry_.source = source_.textOf(i);
    // entry_ is reused across calls, so what the last entry carried is cleared first.
    entry_.translation.clear();
    entry_.previousSource.reset();
    entry_.notes.clear();
    entry_.flags.clear();
    entry_.extras.clear();
    entry_.needsReview = false;
    if (translation_ != nullptr && translation_->plain) {
        if (const std::uint32_t partner = pairing_.partnerOf(i); partner != kNoPartner) {
            entry_.translation = translation_->plain->textOf(partner);
        }
    } else if (const Entry* earlier = earlierOf(i)) {
        carry(*earlier);
    }
    counts_.add(entry_.state());
    return entry_;
}

const Entry* Merge::earlierOf(std::size_t i) const {
    if (translation_ == nullptr) return nullptr;
    if (const std::uint32_t partner = pairing_.partnerOf(i); partner != kNoPartner) {
        // partner indexes the active entries only; active_ turns it into an index into all
        // entries.
        return &translation_->entries[active_[partner]];
    }
    if (!revived_.empty() && revived_[i] != kNoPartner) return &translation_->entries[revived_[i]];
    return nullptr;
}

void Merge::carry(const Entry& earlier) {
    entry_.translation = earlier.translation;
    entry_.notes = earlier.notes;
    entry_.flags = earlier.flags;
    entry_.extras = earlier.extras;
    const CarryOver carried =
        carryOver(earlier.state(), earlier.previousSource.has_value(), sourceChanged(earlier.source, entry_.source));
    entry_.needsReview = carried.needsReview;
    if (carried.previous == PreviousSource::EarlierPrevious) entry_.previousSource = earlier.previousSource;
    if (carried.previous == PreviousSource::EarlierSource) entry_.previousSource = earlier.source;
}

}  // namespace vellicord::model
