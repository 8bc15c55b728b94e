// Reading the entries' bytes, starting and ending each string, and the
// detours from the fast path; the fast path itself is the decoder's.
#include "po/QuotedTexts.h"

#include <algorithm>
#include <cstring>

#include "po/IdPairing.h"

namespace po {

QuotedTexts::QuotedTexts(const TableTexts& texts) : texts_(texts) {}

std::string_view QuotedTexts::string(std::size_t k) const {
    const Quoted& quoted = quoted_[k];
    const std::span<const std::uint8_t> bytes = lanes_[quoted.lane].strings.bytes();
    const std::size_t start = quoted.shape.spansLines ? quoted.start : quoted.start + kLinesStart.size();
    return {reinterpret_cast<const char*>(bytes.data()) + start, quoted.end - start};
}

void QuotedTexts::quote(std::span<const std::uint32_t> entries) {
    entries_ = entries;
    quoted_.assign(entries.size(), Quoted{});
    const std::size_t count = entries.size();
    for (std::size_t k = 0; k < kLanes; ++k) {
        lanes_[k].next = count * k / kLanes;
        lanes_[k].end = count * (k + 1) / kLanes;
        lanes_[k].strings.clear();
    }
    if (texts_.units != nullptr) {
        quoteUnits(entries);
        return;
    }
    readWindow(entries);
    const std::uint8_t* stream = window_.data();
    const std::uint64_t wordEnd = huf::CodeDecoder::wordEnd(window_);
    const huf::CodeDecoder& codes = texts_.decoder->codes();
    bool active[kLanes];
    huf::CodeDecoder::FormLane* forms[kLanes];
    for (std::size_t k = 0; k < kLanes; ++k) {
        active[k] = startNextText(lanes_[k]);
        forms[k] = &lanes_[k].form;
    }
    while (std::all_of(active, active + kLanes, [](bool a) { return a; })) {
        for (Lane& lane : lanes_) lane.form.out = lane.strings.room(kRoundsRoom);
        codes.formRounds(stream, wordEnd, forms, kRounds);
        for (std::size_t k = 0; k < kLanes; ++k) active[k] = afterRounds(stream, wordEnd, lanes_[k]);
    }
    // The lanes left, one by one.
    for (std::size_t k = 0; k < kLanes; ++k) {
        huf::CodeDecoder::FormLane* const form[1] = {forms[k]};
        while (active[k]) {
            lanes_[k].form.out = lanes_[k].strings.room(kRoundsRoom);
            codes.formRounds(stream, wordEnd, form, kRounds);
            active[k] = afterRounds(stream, wordEnd, lanes_[k]);
        }
    }
}

// Texts held as code units are written whole, in one lane.
void QuotedTexts::quoteUnits(std::span<const std::uint32_t> entries) {
    Lane& lane = lanes_[0];
    for (std::size_t k = 0; k < entries.size(); ++k) {
        beginString(lane, k, 0);
        if (entries[k] == kNoPartner) {
            endString(lane);
            continue;
        }
        const std::u16string_view text = (*texts_.units)[entries[k]];
        char* const out = lane.strings.room(maxPoUnitsSize(text.size()));
        lane.strings.advance(writePoUnits(out, text, true, quoted_[k].shape));
        endString(lane);
    }
}

// The bytes of the packed stream that the entries take, and the entries'
// bits within them. Entries in the order of their bits that lie close
// together (a stretch of the source, or partners in the same order) take
// the one stretch from the first to the last, read at once from a file.
// Entries that lie apart (a translation's partners, in an order of their
// own) are read from a file in clusters of neighbours, one after another
// into the window, and their bits moved with them. Eight bytes more where
// the stream has them, so that the fast path can load whole words up to an
// entry's end. The window's buffer only grows: its bytes are read over,
// never cleared first.
void QuotedTexts::readWindow(std::span<const std::uint32_t> entries) {
    const HufCsv::PackedStream& packed = texts_.packed;
    ranges_.clear();
    std::uint64_t low = UINT64_MAX;
    std::uint64_t high = 0;
    // Bytes, as a cluster's: where the last entry's read would end.
    std::uint64_t end = 0;
    bool inOrder = true;
    bool oneStretch = true;
    for (const std::uint32_t entry : entries) {
        const huf::CodeDecoder::BitRange range =
            entry == kNoPartner ? huf::CodeDecoder::BitRange{} : texts_.decoder->entryRange(entry);
        ranges_.push_back(range);
        if (range.count == 0) continue;
        if (low != UINT64_MAX) {
            inOrder = inOrder && range.start >= high;
            oneStretch = oneStretch && inOrder && range.start / 8 <= end + kClusterGap;
        }
        low = std::min(low, range.start);
        high = std::max(high, range.start + range.count);
        end = std::min((high + 7) / 8 + 8, packed.size);
    }
    if (packed.file == nullptr || oneStretch) {
        const std::uint64_t first = low == UINT64_MAX ? 0 : low / 8;
        const auto size = static_cast<std::size_t>(low == UINT64_MAX ? 0 : end - first);
        windowStart_ = first * 8;
        if (packed.file == nullptr) {
            window_ = packed.inMemory.subspan(static_cast<std::size_t>(first), size);
            return;
        }
        if (windowBytes_.size() < size) windowBytes_.resize(size);
        const std::span<std::uint8_t> bytes = std::span(windowBytes_).first(size);
        packed.file->readAt(packed.offsetInFile + first, bytes);
        window_ = bytes;
        return;
    }
    byStart_.clear();
    for (std::size_t k = 0; k < ranges_.size(); ++k) {
        if (ranges_[k].count != 0) byStart_.push_back(static_cast<std::uint32_t>(k));
    }
    if (!inOrder) {
        std::sort(byStart_.begin(), byStart_.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return ranges_[a].start < ranges_[b].start; });
    }
    windowStart_ = 0;
    std::size_t used = 0;
    std::size_t clusterFirst = 0;
    std::uint64_t first = 0;
    const auto readCluster = [&](std::size_t clusterEnd) {
        const std::size_t at = used;
        used += static_cast<std::size_t>(end - first);
        if (windowBytes_.size() < used) windowBytes_.resize(std::max(used, 2 * windowBytes_.size()));
        packed.file->readAt(packed.offsetInFile + first, std::span(windowBytes_).subspan(at, used - at));
        for (std::size_t m = clusterFirst; m < clusterEnd; ++m) ranges_[byStart_[m]].start -= (first - at) * 8;
    };
    for (std::size_t m = 0; m < byStart_.size(); ++m) {
        const huf::CodeDecoder::BitRange range = ranges_[byStart_[m]];
        const std::uint64_t rangeFirst = range.start / 8;
        const std::uint64_t rangeEnd = std::min((range.start + range.count + 7) / 8 + 8, packed.size);
        if (m > 0 && rangeFirst <= end + kClusterGap) {
            end = std::max(end, rangeEnd);
            continue;
        }
        if (m > 0) readCluster(m);
        clusterFirst = m;
        first = rangeFirst;
        end = rangeEnd;
    }
    if (!byStart_.empty()) readCluster(byStart_.size());
    window_ = std::span(windowBytes_).first(used);
}

void QuotedTexts::beginString(Lane& lane, std::size_t k, std::size_t index) {
    Quoted& quoted = quoted_[k];
    quoted.lane = index;
    quoted.start = lane.strings.bytes().size();
    char* out = lane.strings.room(kLinesStart.size() + 1);
    std::memcpy(out, kLinesStart.data(), kLinesStart.size());
    out += kLinesStart.size();
    *out++ = '"';
    lane.strings.advance(out);
    lane.current = k;
    lane.body = quoted.start + kLinesStart.size() + 1;
}

void QuotedTexts::endString(Lane& lane) {
    Quoted& quoted = quoted_[lane.current];
    quoted.empty = lane.strings.bytes().size() == lane.body;
    char* out = lane.strings.room(2);
    *out++ = '"';
    *out++ = '\n';
    lane.strings.advance(out);
    quoted.end = lane.strings.bytes().size();
}

// Writes the strings of the lane's entries up to the next one with a text
// to decode and starts that one; false when the lane is done.
bool QuotedTexts::startNextText(Lane& lane) {
    const std::size_t index = static_cast<std::size_t>(&lane - lanes_);
    while (lane.next < lane.end) {
        const std::size_t k = lane.next++;
        beginString(lane, k, index);
        huf::CodeDecoder::BitRange range = ranges_[k];
        range.start -= windowStart_;
        if (range.count != 0 && texts_.decoder->codes().start(range, lane.form.cursor)) return true;
        endString(lane);
    }
    return false;
}

// Takes what the rounds wrote; at the end of a text, or where the fast
// path cannot go on, finishes the text or steps past the obstacle.
// Returns whether the lane has a text under way.
bool QuotedTexts::afterRounds(const std::uint8_t* stream, std::uint64_t wordEnd, Lane& lane) {
    const huf::CodeDecoder& codes = texts_.decoder->codes();
    lane.strings.advance(lane.form.out);
    if (codes.canTakeForm(stream, wordEnd, lane.form.cursor)) return true;
    char* out = lane.strings.room(huf::CodeDecoder::kFormRoom);
    if (codes.finishForms(window_, lane.form.cursor, out)) {
        lane.strings.advance(out);
        return endText(lane);
    }
    return stepSlowly(lane) || endText(lane);
}

// Code units are decoded one step at a time until those the forms depend
// on have followed (or the text ends), and written together. A low
// surrogate met first is a lone one: its high half would have been met
// here, with it. Returns whether the text goes on.
bool QuotedTexts::stepSlowly(Lane& lane) {
    const huf::CodeDecoder& codes = texts_.decoder->codes();
    huf::CodeDecoder::Cursor& cursor = lane.form.cursor;
    lane.rest.resize(0);
    std::size_t needed = 0;
    bool goesOn = true;
    do {
        const std::size_t before = lane.rest.size();
        goesOn = codes.step(window_, cursor, lane.rest) && cursor.position < cursor.end;
        for (std::size_t k = before; k < lane.rest.size(); ++k) {
            const char16_t unit = lane.rest.data()[k];
            if (unit == u'#') needed = k + 3;
            if (unit == u'\n' || (unit >= 0xD800 && unit <= 0xDBFF)) needed = std::max(needed, k + 2);
        }
    } while (goesOn && lane.rest.size() < needed);
    const std::u16string_view rest(lane.rest.data(), lane.rest.size());
    const bool atStart = lane.strings.bytes().size() == lane.body;
    char* const out = lane.strings.room(maxPoUnitsSize(rest.size()));
    lane.strings.advance(writePoUnits(out, rest, atStart, quoted_[lane.current].shape));
    return goesOn;
}

bool QuotedTexts::endText(Lane& lane) {
    endString(lane);
    return startNextText(lane);
}

}  // namespace po
