// The lines of one run of entries of a HUF file, as the export writes
// them: the run's bytes of the packed stream are read, and its texts are
// decoded in two lanes, each for half of the run, side by side, straight
// into their escaped UTF-8 form. A lane leaves the fast path at the end of
// each text, and at a "#", whose escape depends on the code units after
// it: those few are decoded as code units and escaped together.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "vellicord/base/LineBlock.h"
#include "vellicord/huf/decode/CodeDecoder.h"
#include "vellicord/huf/memory/CodeUnitBuffer.h"
#include "vellicord/huf/stream/EntryRuns.h"
#include "vellicord/huf/stream/EntryStream.h"

namespace vellicord::HufCsv {

class RunLines {
public:
    explicit RunLines(const huf::EntryStream& stream) : stream_(stream), codes_(stream.codes()) {}

    void format(huf::Run run);
    // The lines in order, lane after lane.
    template <typename Write>
    void writeOut(Write&& write) const {
        for (const Lane& lane : lanes_) write(lane.lines.bytes());
    }

private:
    static constexpr std::size_t kLanes = huf::kRunLanes;
    static constexpr std::size_t kRoundsRoom = huf::kLaneRounds * huf::CodeDecoder::kFormRoom;

    struct Lane {
        std::size_t next = 0;
        std::size_t end = 0;
        huf::CodeDecoder::FormLane form;
        LineBlock lines;
        huf::CodeUnitBuffer rest;
        void reset(std::size_t from, std::size_t to) {
            next = from;
            end = to;
            lines.clear();
        }
    };

    bool startNextText(Lane& lane) const;
    bool afterRounds(const std::uint8_t* stream, std::uint64_t wordEnd, Lane& lane) const;
    bool stepSlowly(Lane& lane) const;
    bool endText(Lane& lane) const;

    const huf::EntryStream& stream_;
    const huf::CodeDecoder& codes_;
    huf::EntryWindow window_;
    Lane lanes_[kLanes];
};

}  // namespace vellicord::HufCsv
