// The lanes' bookkeeping: where a text starts and ends, and the steps past
// what the fast path cannot take (a code longer than the tables reach, the
// last codes of a range, the end of the window).
#include "vellicord/huf/decode/TextBlock.h"

#include <algorithm>

namespace vellicord::huf {

void TextBlock::decode(const CodeDecoder& codes, std::span<const std::uint8_t> window,
                       std::span<const CodeDecoder::BitRange> ranges) {
    codes_ = &codes;
    window_ = window;
    wordEnd_ = CodeDecoder::wordEnd(window);
    ranges_ = ranges;
    bool active[kLanes];
    CodeDecoder::UnitLane* units[kLanes];
    for (std::size_t k = 0; k < kLanes; ++k) {
        Lane& lane = lanes_[k];
        lane.next = ranges.size() * k / kLanes;
        lane.end = ranges.size() * (k + 1) / kLanes;
        lane.texts.resize(0);
        lane.ends.clear();
        active[k] = startNextText(lane);
        units[k] = &lane.units;
    }
    constexpr std::size_t kRoundsRoom = kRounds * CodeDecoder::kUnitRoom;
    while (std::all_of(active, active + kLanes, [](bool a) { return a; })) {
        for (Lane& lane : lanes_) lane.units.out = lane.texts.room(kRoundsRoom);
        codes.unitRounds(window.data(), wordEnd_, units, kRounds);
        for (std::size_t k = 0; k < kLanes; ++k) active[k] = afterRounds(lanes_[k]);
    }
    // The lanes left, one by one.
    for (std::size_t k = 0; k < kLanes; ++k) {
        CodeDecoder::UnitLane* const lane[1] = {units[k]};
        while (active[k]) {
            lanes_[k].units.out = lanes_[k].texts.room(kRoundsRoom);
            codes.unitRounds(window.data(), wordEnd_, lane, kRounds);
            active[k] = afterRounds(lanes_[k]);
        }
    }
}

std::u16string_view TextBlock::text(std::size_t k) const {
    const std::size_t inFirst = lanes_[0].ends.size();
    const Lane& lane = lanes_[k < inFirst ? 0 : 1];
    const std::size_t i = k < inFirst ? k : k - inFirst;
    const std::size_t start = i == 0 ? 0 : lane.ends[i - 1];
    return {lane.texts.data() + start, lane.ends[i] - start};
}

// Ends the empty texts up to the next one with bits to decode and starts
// that one; false when the lane is done.
bool TextBlock::startNextText(Lane& lane) const {
    while (lane.next < lane.end) {
        if (codes_->start(ranges_[lane.next++], lane.units.cursor)) return true;
        lane.ends.push_back(lane.texts.size());
    }
    return false;
}

// Takes what the rounds wrote, and steps past what they could not take;
// at the end of the text, starts the next. Returns whether the lane has a
// text under way.
bool TextBlock::afterRounds(Lane& lane) const {
    lane.texts.extend(static_cast<std::size_t>(lane.units.out - (lane.texts.data() + lane.texts.size())));
    CodeDecoder::Cursor& cursor = lane.units.cursor;
    while (!codes_->canTake(window_.data(), wordEnd_, cursor)) {
        // An unfinished code at the end of the range is dropped, as
        // decode() drops it.
        if (cursor.position >= cursor.end || !codes_->step(window_, cursor, lane.texts) ||
            cursor.position >= cursor.end) {
            lane.ends.push_back(lane.texts.size());
            return startNextText(lane);
        }
    }
    return true;
}

}  // namespace vellicord::huf
