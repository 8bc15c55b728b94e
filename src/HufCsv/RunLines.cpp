// Reading a run's bytes, starting and ending each text's line, and the
// detours from the fast path; the fast path itself is the decoder's.
#include "vellicord/HufCsv/RunLines.h"

#include <algorithm>

#include "vellicord/HufCsv/EntryLine.h"
#include "vellicord/HufCsv/TextEscapes.h"
#include "vellicord/base/Utf16.h"

namespace vellicord::HufCsv {
void RunLines::format(huf::Run run) {
    window_.read(stream_, run.first, run.end);
    const std::uint8_t* stream = window_.bytes().data();
    const std::uint64_t wordEnd = window_.wordEnd();
    const std::size_t entries = run.end - run.first;
    bool active[kLanes];
    huf::CodeDecoder::FormLane* forms[kLanes];
    for (std::size_t k = 0; k < kLanes; ++k) {
        lanes_[k].reset(run.first + entries * k / kLanes, run.first + entries * (k + 1) / kLanes);
        active[k] = startNextText(lanes_[k]);
        forms[k] = &lanes_[k].form;
    }
    while (std::all_of(active, active + kLanes, [](bool a) { return a; })) {
        for (Lane& lane : lanes_) lane.form.out = lane.lines.room(kRoundsRoom);
        codes_.formRounds(stream, wordEnd, forms, huf::kLaneRounds);
        for (std::size_t k = 0; k < kLanes; ++k) active[k] = afterRounds(stream, wordEnd, lanes_[k]);
    }
    // The lanes left, one by one.
    for (std::size_t k = 0; k < kLanes; ++k) {
        huf::CodeDecoder::FormLane* const form[1] = {forms[k]};
        while (active[k]) {
            lanes_[k].form.out = lanes_[k].lines.room(kRoundsRoom);
            codes_.formRounds(stream, wordEnd, form, huf::kLaneRounds);
            active[k] = afterRounds(stream, wordEnd, lanes_[k]);
        }
    }
}

// Writes the lines of the lane's entries up to the next one with a text
// to decode and starts that one; false when the lane is done.
bool RunLines::startNextText(Lane& lane) const {
    while (lane.next < lane.end) {
        const std::size_t entry = lane.next++;
        char* out = writeIdField(lane.lines.room(maxEntryLineSize(0)), stream_.ids()[entry]);
        if (codes_.start(window_.range(entry), lane.form.cursor)) {
            lane.lines.advance(out);
            return true;
        }
        *out++ = '\r';
        *out++ = '\n';
        lane.lines.advance(out);
    }
    return false;
}

// Takes what the rounds wrote; at the end of a text, or where the fast
// path cannot go on, finishes the text or steps past the obstacle.
// Returns whether the lane has a text under way.
bool RunLines::afterRounds(const std::uint8_t* stream, std::uint64_t wordEnd, Lane& lane) const {
    lane.lines.advance(lane.form.out);
    if (codes_.canTakeForm(stream, wordEnd, lane.form.cursor)) return true;
    char* out = lane.lines.room(huf::CodeDecoder::kFormRoom);
    if (codes_.finishForms(window_.bytes(), lane.form.cursor, out)) {
        lane.lines.advance(out);
        return endText(lane);
    }
    return stepSlowly(lane) || endText(lane);
}

// A "#", whose escape depends on the two code units after it, a
// surrogate, whose form depends on whether the next unit completes a pair,
// a code longer than the tables reach, or the end of the stream: code units
// are decoded one step at a time until those they depend on have followed
// (or the text ends), and escaped together. A low surrogate met first is a
// lone one: its high half would have been met here, with it. Returns
// whether the text goes on.
bool RunLines::stepSlowly(Lane& lane) const {
    const bool goesOn = codes_.stepUntilSettled(window_.bytes(), lane.form.cursor, lane.rest, [](char16_t unit) {
        return unit == u'#' ? 2 : text::isHighSurrogate(unit) ? 1 : 0;
    });
    const std::u16string_view rest(lane.rest.data(), lane.rest.size());
    lane.lines.advance(writeEscapedText(lane.lines.room(maxEscapedSize(rest.size())), rest));
    return goesOn;
}

// The line end; then the next text.
bool RunLines::endText(Lane& lane) const {
    char* out = lane.lines.room(2);
    *out++ = '\r';
    *out++ = '\n';
    lane.lines.advance(out);
    return startNextText(lane);
}

}  // namespace vellicord::HufCsv
