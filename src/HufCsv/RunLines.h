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
#include <vector>

#include "huf/HufFile.h"
#include "huf/decode/CodeDecoder.h"
#include "huf/decode/EntryDecoder.h"
#include "huf/memory/CodeUnitBuffer.h"
#include "platform/FileSystem.h"

namespace HufCsv {

struct Run {
    std::size_t first = 0;
    std::size_t end = 0;
};

// How the exports cut a table's entries (all of them, or a part) for
// their worker threads: runs of at most 16384 entries and, where the
// entries' bits are known (a HUF file's table), about 128 KiB of packed
// stream (of the sizes tried, the fastest), made into a few reused slots
// by a few workers at most.
std::vector<Run> splitIntoRuns(Run entries, const huf::THufFile* file);
constexpr std::size_t kRunSlots = 4;
constexpr unsigned kRunWorkers = 4;

// Where the packed stream is: in a file, at an offset, read run by run, or
// (without a file) in memory.
struct PackedStream {
    const platform::InputFile* file = nullptr;
    std::uint64_t offsetInFile = 0;
    std::span<const std::uint8_t> inMemory;
    std::uint64_t size = 0;
};

// A block of bytes that grows as lines are written into it, reused from
// run to run.
class LineBlock {
public:
    void clear() { used_ = 0; }
    // Room for count more bytes; advance() takes what was written.
    char* room(std::size_t count) {
        if (capacity_ - used_ < count) grow(count);
        return data_.get() + used_;
    }
    void advance(char* end) { used_ = static_cast<std::size_t>(end - data_.get()); }
    std::span<const std::uint8_t> bytes() const { return {reinterpret_cast<const std::uint8_t*>(data_.get()), used_}; }

private:
    void grow(std::size_t count);

    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

class RunLines {
public:
    RunLines(const huf::THufFile& table, const huf::EntryDecoder& decoder, const PackedStream& packed)
        : table_(table), decoder_(decoder), codes_(decoder.codes()), packed_(packed) {}

    void format(Run run);
    // The lines in order, lane after lane.
    template <typename Write>
    void writeOut(Write&& write) const {
        for (const Lane& lane : lanes_) write(lane.lines.bytes());
    }

private:
    // Texts decoded side by side, so that a lookup of one lane need not
    // wait for the one before it in the same lane. (Three lanes were faster
    // in the kernel benchmark but slower end to end, with two threads.)
    static constexpr std::size_t kLanes = 2;
    static constexpr std::size_t kRounds = 64;
    static constexpr std::size_t kRoundsRoom = kRounds * huf::CodeDecoder::kFormRoom;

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

    void readWindow(Run run);
    bool startNextText(Lane& lane) const;
    bool afterRounds(const std::uint8_t* stream, std::uint64_t wordEnd, Lane& lane) const;
    bool stepSlowly(Lane& lane) const;
    bool endText(Lane& lane) const;

    const huf::THufFile& table_;
    const huf::EntryDecoder& decoder_;
    const huf::CodeDecoder& codes_;
    const PackedStream& packed_;
    std::size_t runFirst_ = 0;
    std::vector<huf::CodeDecoder::BitRange> ranges_;
    std::vector<std::uint8_t> windowBytes_;
    std::span<const std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
    Lane lanes_[kLanes];
};

}  // namespace HufCsv
