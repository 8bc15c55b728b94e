// Reading the entries' bytes, the frame of each entry, starting and ending
// each string, and the detours from the fast path; the fast path itself is
// the decoders'.
#include "vellicord/modes/po/RunEntries.h"

#include <algorithm>
#include <cstring>

#include "vellicord/base/Error.h"
#include "vellicord/base/Utf16.h"
#include "vellicord/model/IdPairing.h"
#include "vellicord/modes/po/ActiveEntries.h"
#include "vellicord/po/EntryFrame.h"
#include "vellicord/po/TableText.h"

namespace vellicord::po {

RunEntries::RunEntries(const ActiveEntries& entries) : entries_(entries) {
    windows_[kSource].texts = entries.source;
    if (entries.translation != nullptr) windows_[kTranslation].texts = *entries.translation;
}

void RunEntries::addCounts(PoReport& report) const {
    for (const Lane& lane : lanes_) {
        report.counts += lane.report.counts;
        report.lineBreakMismatches += lane.report.lineBreakMismatches;
    }
}

void RunEntries::write(std::size_t first, std::size_t end) {
    first_ = first;
    const std::size_t count = end - first;
    indices_.resize(count);
    for (std::size_t k = 0; k < count; ++k) indices_[k] = static_cast<std::uint32_t>(first + k);
    windows_[kSource].read(indices_);
    if (entries_.translation != nullptr) {
        windows_[kTranslation].read(entries_.partners.empty() ? std::span<const std::uint32_t>(indices_)
                                                              : entries_.partners.subspan(first, count));
    }
    // The lanes take halves of the run's source bits where the source is a
    // HUF file, so that neither goes on alone for long at the end.
    std::size_t middle = count / 2;
    if (const huf::EntryStream* const stream = entries_.source.stream; stream != nullptr && count > 1) {
        const auto entries = std::span(stream->container().table).subspan(first, count);
        const std::uint64_t half =
            (std::uint64_t{entries.front().bitOffset} + std::uint64_t{entries.back().bitOffset}) / 2;
        middle = static_cast<std::size_t>(
            std::partition_point(entries.begin(), entries.end(),
                                 [half](const huf::HufEntry& entry) { return entry.bitOffset < half; }) -
            entries.begin());
    }
    const std::size_t bounds[kLanes + 1] = {0, middle, count};
    for (std::size_t k = 0; k < kLanes; ++k) {
        Lane& lane = lanes_[k];
        lane.next = bounds[k];
        lane.end = bounds[k + 1];
        lane.stage = Stage::between;
        lane.bytes.clear();
        lane.report = PoReport{};
        lane.failure.reset();
    }
    bool active[kLanes];
    huf::CodeDecoder::FormLane* forms[kLanes];
    for (std::size_t k = 0; k < kLanes; ++k) {
        active[k] = goOn(lanes_[k]);
        forms[k] = &lanes_[k].form;
    }
    while (std::all_of(active, active + kLanes, [](bool a) { return a; })) {
        for (Lane& lane : lanes_) lane.form.out = lane.bytes.room(kRoundsRoom);
        // Each lane through the tree of the table whose text it stands at.
        const Window& one = windows_[lanes_[0].side];
        const Window& other = windows_[lanes_[1].side];
        huf::CodeDecoder::mixedFormRounds({{&one.codes(), one.bytes.data(), one.wordEnd, forms[0]},
                                           {&other.codes(), other.bytes.data(), other.wordEnd, forms[1]}},
                                          huf::kLaneRounds);
        for (std::size_t k = 0; k < kLanes; ++k) active[k] = afterRounds(lanes_[k]);
    }
    // The lanes left, one by one.
    for (std::size_t k = 0; k < kLanes; ++k) {
        huf::CodeDecoder::FormLane* const form[1] = {forms[k]};
        while (active[k]) {
            const Window& window = windows_[lanes_[k].side];
            lanes_[k].form.out = lanes_[k].bytes.room(kRoundsRoom);
            window.codes().formRounds(window.bytes.data(), window.wordEnd, form, huf::kLaneRounds);
            active[k] = afterRounds(lanes_[k]);
        }
    }
    for (const Lane& lane : lanes_) {
        if (lane.failure) throw Error(*lane.failure);
    }
}

// The bytes of the packed stream that the entries take, and the entries'
// bits within them. Entries that follow one another in the table (a
// stretch of the source, or partners in the same order) take one window.
// Entries that lie apart (a translation's partners, in an order of their
// own) are read from a file in clusters of neighbours, one after another
// into the buffer, and their bits moved with them; where their bits still
// stand in order and close together, or the stream is in memory, as one
// stretch from the first to the last. The buffer only grows: its bytes are read over, never cleared
// first.
void RunEntries::Window::read(std::span<const std::uint32_t> entries) {
    ranges.clear();
    if (texts.units != nullptr) return;
    const huf::EntryStream& stream = *texts.stream;
    consecutive = !entries.empty() && entries.front() != model::kNoPartner &&
                  entries.front() + entries.size() <= model::kNoPartner;
    for (std::size_t k = 1; consecutive && k < entries.size(); ++k) consecutive = entries[k] == entries.front() + k;
    if (consecutive) {
        firstEntry = entries.front();
        window.read(stream, entries.front(), entries.front() + entries.size());
        bytes = window.bytes();
        wordEnd = window.wordEnd();
        return;
    }
    std::uint64_t low = UINT64_MAX;
    std::uint64_t high = 0;
    // Bytes, as a cluster's: where the last entry's read would end.
    std::uint64_t end = 0;
    bool inOrder = true;
    bool oneStretch = true;
    const huf::HufTable& table = stream.container().table;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // Entries in an order of their own lie all over the entry table.
        if (k + kAhead < entries.size() && entries[k + kAhead] < table.size()) {
            __builtin_prefetch(&table[entries[k + kAhead]]);
        }
        const std::uint32_t entry = entries[k];
        const huf::CodeDecoder::BitRange range =
            entry == model::kNoPartner ? huf::CodeDecoder::BitRange{} : stream.entryRange(entry);
        ranges.push_back(range);
        if (range.count == 0) continue;
        if (low != UINT64_MAX) {
            inOrder = inOrder && range.start >= high;
            oneStretch = oneStretch && inOrder && range.start / 8 <= end + kClusterGap;
        }
        low = std::min(low, range.start);
        high = std::max(high, range.start + range.count);
        end = stream.bytesOfBits(low, high).end;
    }
    if (oneStretch) {
        const huf::StreamBytes stretch = low == UINT64_MAX ? huf::StreamBytes{} : stream.bytesOfBits(low, high);
        start = stretch.first * 8;
        bytes = stream.read(stretch, buffer);
        wordEnd = huf::CodeDecoder::wordEnd(bytes);
        return;
    }
    start = 0;
    if (!stream.inFile()) {
        gather(stream);
        return;
    }
    byStart.clear();
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        if (ranges[k].count != 0) byStart.push_back(static_cast<std::uint32_t>(k));
    }
    if (!inOrder) {
        std::sort(byStart.begin(), byStart.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return ranges[a].start < ranges[b].start; });
    }
    std::size_t used = 0;
    std::size_t clusterFirst = 0;
    std::uint64_t first = 0;
    const auto readCluster = [&](std::size_t clusterEnd) {
        const std::size_t at = used;
        used += static_cast<std::size_t>(end - first);
        if (buffer.size() < used) buffer.resize(std::max(used, 2 * buffer.size()));
        stream.readInto(first, std::span(buffer).subspan(at, used - at));
        for (std::size_t m = clusterFirst; m < clusterEnd; ++m) ranges[byStart[m]].start -= (first - at) * 8;
    };
    for (std::size_t m = 0; m < byStart.size(); ++m) {
        const huf::CodeDecoder::BitRange range = ranges[byStart[m]];
        const huf::StreamBytes rangeBytes = stream.bytesOfBits(range.start, range.start + range.count);
        if (m > 0 && rangeBytes.first <= end + kClusterGap) {
            end = std::max(end, rangeBytes.end);
            continue;
        }
        if (m > 0) readCluster(m);
        clusterFirst = m;
        first = rangeBytes.first;
        end = rangeBytes.end;
    }
    if (!byStart.empty()) readCluster(byStart.size());
    bytes = std::span(buffer).first(used);
    wordEnd = huf::CodeDecoder::wordEnd(bytes);
}

// Copies each entry's bytes from the stream in memory into the buffer, one
// after another in the run's order: the copies do not wait for one another
// as decoding the entries where they lie would, one cache miss after
// another, and the lanes then decode the buffer front to back.
void RunEntries::Window::gather(const huf::EntryStream& stream) {
    std::size_t used = 0;
    // A view of the stream in memory: the buffer is not touched.
    const std::span<const std::uint8_t> whole = stream.read({0, stream.streamSize()}, buffer);
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        if (k + kAhead < ranges.size()) __builtin_prefetch(whole.data() + ranges[k + kAhead].start / 8);
        huf::CodeDecoder::BitRange& range = ranges[k];
        if (range.count == 0) continue;
        const huf::StreamBytes from = stream.bytesOfBits(range.start, range.start + range.count);
        const auto size = static_cast<std::size_t>(from.end - from.first);
        if (buffer.size() < used + size) buffer.resize(std::max(used + size, 2 * buffer.size()));
        stream.readInto(from.first, std::span(buffer).subspan(used, size));
        range.start = range.start - from.first * 8 + used * 8;
        used += size;
    }
    bytes = std::span(buffer).first(used);
    wordEnd = huf::CodeDecoder::wordEnd(bytes);
}

huf::CodeDecoder::BitRange RunEntries::Window::rangeOf(std::size_t k) const {
    if (consecutive) return window.range(firstEntry + k);
    huf::CodeDecoder::BitRange range = ranges[k];
    range.start -= start;
    return range;
}

std::uint32_t RunEntries::partnerOf(std::size_t k) const {
    return entries_.partners.empty() ? indices_[k] : entries_.partners[first_ + k];
}

// Writes the lane's entries on from where it stands until a text needs
// decoding, and starts that one; false when the lane is done.
bool RunEntries::goOn(Lane& lane) {
    for (;;) {
        switch (lane.stage) {
            case Stage::between:
                if (lane.next == lane.end) return false;
                lane.current = lane.next++;
                writeFrame(lane);
                lane.stage = Stage::source;
                if (openText(lane, kSource)) return true;
                break;
            case Stage::source: {
                closeText(lane);
                lane.sourceShape = lane.shape;
                const bool paired = entries_.translation != nullptr && partnerOf(lane.current) != model::kNoPartner;
                char* out = putBytes(lane.bytes.room(16), "msgstr ");
                if (!paired) {
                    lane.bytes.advance(putBytes(out, "\"\"\n"));
                    lane.report.counts.add(model::EntryState::Untranslated);
                    lane.stage = Stage::between;
                    break;
                }
                lane.bytes.advance(out);
                lane.stage = Stage::translation;
                if (openText(lane, kTranslation)) return true;
                break;
            }
            case Stage::translation: {
                const bool empty = lane.bytes.bytes().size() == lane.body;
                closeText(lane);
                lane.report.counts.add(model::stateOf(!empty, false));
                if (!empty) {
                    if (lane.sourceShape.startsWithBreak != lane.shape.startsWithBreak ||
                        lane.sourceShape.endsWithBreak != lane.shape.endsWithBreak) {
                        ++lane.report.lineBreakMismatches;
                    }
                }
                lane.stage = Stage::between;
                break;
            }
        }
    }
}

void RunEntries::writeFrame(Lane& lane) {
    const std::size_t i = first_ + lane.current;
    lane.bytes.advance(writeEntryFrame(lane.bytes.room(kMaxFrameSize), entries_.ids[i], entries_.ranks[i]));
}

// Opens the string of the entry's text on this side and writes what needs
// no decoding: true when the rest is for the decoder.
bool RunEntries::openText(Lane& lane, Side side) {
    lane.side = side;
    lane.shape = TextShape{};
    lane.stringStart = lane.bytes.bytes().size();
    char* const out = lane.bytes.room(1);
    *out = '"';
    lane.bytes.advance(out + 1);
    lane.body = lane.stringStart + 1;
    const Window& window = windows_[side];
    if (window.texts.units != nullptr) {
        const std::uint32_t entry = side == kSource ? indices_[lane.current] : partnerOf(lane.current);
        writeUnits(lane, (*window.texts.units)[entry], true);
        return false;
    }
    const huf::CodeDecoder::BitRange range = window.rangeOf(lane.current);
    return range.count != 0 && window.codes().start(range, lane.form.cursor);
}

// Ends the string; the first text a PO file cannot carry is kept to fail
// with once the run is written.
void RunEntries::closeText(Lane& lane) {
    char* out = lane.bytes.room(2);
    *out++ = '"';
    *out++ = '\n';
    lane.bytes.advance(out);
    if (lane.shape.loneSurrogate && !lane.failure) {
        lane.failure = loneSurrogateMessage(entries_.ids[first_ + lane.current], *lane.shape.loneSurrogate);
    }
}

// Puts the "" line in front of the string under way, which was just found
// to span lines.
void RunEntries::putLinesStart(Lane& lane) {
    const std::size_t written = lane.bytes.bytes().size() - lane.stringStart;
    char* const end = lane.bytes.room(kLinesStart.size());
    char* const start = end - written;
    std::memmove(start + kLinesStart.size(), start, written);
    std::memcpy(start, kLinesStart.data(), kLinesStart.size());
    lane.bytes.advance(end + kLinesStart.size());
    lane.body += kLinesStart.size();
}

void RunEntries::writeUnits(Lane& lane, std::u16string_view units, bool atStart) {
    const bool spanned = lane.shape.spansLines;
    char* const out = lane.bytes.room(maxPoUnitsSize(units.size()));
    lane.bytes.advance(writePoUnits(out, units, atStart, lane.shape));
    if (!spanned && lane.shape.spansLines) putLinesStart(lane);
}

// Takes what the rounds wrote; at the end of a text, or where the fast
// path cannot go on, finishes the text or steps past the obstacle.
// Returns whether the lane has a text under way.
bool RunEntries::afterRounds(Lane& lane) {
    const Window& window = windows_[lane.side];
    const huf::CodeDecoder& codes = window.codes();
    lane.bytes.advance(lane.form.out);
    if (codes.canTakeForm(window.bytes.data(), window.wordEnd, lane.form.cursor)) return true;
    char* out = lane.bytes.room(huf::CodeDecoder::kFormRoom);
    if (codes.finishForms(window.bytes, lane.form.cursor, out)) {
        lane.bytes.advance(out);
        return goOn(lane);
    }
    return stepSlowly(lane) || goOn(lane);
}

// Code units are decoded one step at a time until those the forms depend
// on have followed (or the text ends), and written together. A low
// surrogate met first is a lone one: its high half would have been met
// here, with it. Returns whether the text goes on.
bool RunEntries::stepSlowly(Lane& lane) {
    const Window& window = windows_[lane.side];
    const huf::CodeDecoder& codes = window.codes();
    const bool goesOn = codes.stepUntilSettled(window.bytes, lane.form.cursor, lane.rest, [](char16_t unit) {
        return unit == u'#' ? 2 : unit == u'\n' || text::isHighSurrogate(unit) ? 1 : 0;
    });
    const bool atStart = lane.bytes.bytes().size() == lane.body;
    writeUnits(lane, {lane.rest.data(), lane.rest.size()}, atStart);
    return goesOn;
}

}  // namespace vellicord::po
