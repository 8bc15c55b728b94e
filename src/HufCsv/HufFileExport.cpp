// Export straight from a HUF file. A large table decodes to several times
// the size of its file; holding all of it only to write it out once costs
// more in fresh memory than the decoding itself. Here the entries are cut
// into runs of about a megabyte of packed stream, worker threads decode and
// format runs into a few reused slots, and the lines are written in order
// as each run is ready. The file that comes out is the one HufToCsv writes
// for the same table, byte for byte.
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "HufCsv/EntryLine.h"
#include "HufCsv/HufCsv.h"
#include "huf/EntryDecoder.h"
#include "huf/FileSystem.h"

namespace HufCsv {
namespace {

constexpr std::uint64_t kRunBits = std::uint64_t{2} << 20;
constexpr std::size_t kRunEntries = 16384;
// Runs decoded ahead of the one being written, at most.
constexpr std::size_t kSlots = 4;
constexpr unsigned kMaxWorkers = 4;

struct Run {
    std::size_t first = 0;
    std::size_t end = 0;
};

// Any cut gives the same lines; offsets only keep the runs of even size.
std::vector<Run> splitIntoRuns(const huf::THufFile& table) {
    std::vector<Run> runs;
    const std::size_t count = table.ids.size();
    std::size_t first = 0;
    for (std::size_t i = 1; i < count; ++i) {
        if (i - first >= kRunEntries || table.table[i].bitOffset - table.table[first].bitOffset >= kRunBits) {
            runs.push_back({first, i});
            first = i;
        }
    }
    if (count > 0) runs.push_back({first, count});
    return runs;
}

// Where the packed stream is: in the HUF file, read run by run, or (for a
// file that cannot be read at any position) in packedData.
struct PackedStream {
    const huf::platform::InputFile& file;
    std::optional<std::uint64_t> offsetInFile;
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
        if (capacity_ - used_ < count) {
            const std::size_t capacity = std::max(used_ + count, capacity_ + capacity_ / 2);
            std::unique_ptr<char[]> grown(new char[capacity]);
            std::copy_n(data_.get(), used_, grown.get());
            data_ = std::move(grown);
            capacity_ = capacity;
        }
        return data_.get() + used_;
    }
    void advance(char* end) { used_ = static_cast<std::size_t>(end - data_.get()); }
    std::span<const std::uint8_t> bytes() const { return {reinterpret_cast<const std::uint8_t*>(data_.get()), used_}; }

private:
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

// The lines of one run of entries, written in two lanes, each for half of
// the run, whose texts are decoded side by side straight into their
// escaped UTF-8 form. A lane leaves the fast path at the end of each text,
// and at a "#", whose escape depends on what follows it: the rest of that
// text is decoded into code units and escaped as a whole.
class RunLines {
public:
    RunLines(const huf::THufFile& table, const huf::EntryDecoder& decoder, const PackedStream& packed)
        : table_(table), decoder_(decoder), codes_(decoder.codes()), packed_(packed) {}

    void format(Run run) {
        readWindow(run);
        const std::uint8_t* stream = window_.data();
        const std::uint64_t wordEnd = huf::CodeDecoder::wordEnd(window_);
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
            codes_.formRounds(stream, wordEnd, forms, kRounds);
            for (std::size_t k = 0; k < kLanes; ++k) active[k] = afterRounds(stream, wordEnd, lanes_[k]);
        }
        // The lanes left, one by one.
        for (std::size_t k = 0; k < kLanes; ++k) {
            huf::CodeDecoder::FormLane* const form[1] = {forms[k]};
            while (active[k]) {
                lanes_[k].form.out = lanes_[k].lines.room(kRoundsRoom);
                codes_.formRounds(stream, wordEnd, form, kRounds);
                active[k] = afterRounds(stream, wordEnd, lanes_[k]);
            }
        }
    }
    // The lines in order, lane after lane.
    template <typename Write>
    void writeOut(Write&& write) const {
        for (const Lane& lane : lanes_) write(lane.lines.bytes());
    }

private:
    // Texts decoded side by side, so that a lookup of one lane need not
    // wait for the one before it in the same lane. (More lanes measured no
    // faster.)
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

    // The bytes of the packed stream that the run's entries take, and the
    // entries' bits within them. Eight bytes more where the stream has them,
    // so that the fast path can load whole words up to the last entry's end.
    void readWindow(Run run) {
        runFirst_ = run.first;
        ranges_.clear();
        std::uint64_t low = UINT64_MAX;
        std::uint64_t high = 0;
        for (std::size_t i = run.first; i < run.end; ++i) {
            const huf::CodeDecoder::BitRange range = decoder_.entryRange(i);
            ranges_.push_back(range);
            if (range.count == 0) continue;
            low = std::min(low, range.start);
            high = std::max(high, range.start + range.count);
        }
        const std::uint64_t first = low == UINT64_MAX ? 0 : low / 8;
        const std::uint64_t end = low == UINT64_MAX ? 0 : std::min((high + 7) / 8 + 8, packed_.size);
        windowStart_ = first * 8;
        if (packed_.offsetInFile) {
            windowBytes_.resize(static_cast<std::size_t>(end - first));
            packed_.file.readAt(*packed_.offsetInFile + first, windowBytes_);
            window_ = windowBytes_;
        } else {
            window_ = packed_.inMemory.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first));
        }
    }

    // Writes the lines of the lane's entries up to the next one with a text
    // to decode and starts that one; false when the lane is done.
    bool startNextText(Lane& lane) const {
        while (lane.next < lane.end) {
            const std::size_t entry = lane.next++;
            char* out = writeIdField(lane.lines.room(maxEntryLineSize(0)), table_.ids[entry]);
            huf::CodeDecoder::BitRange range = ranges_[entry - runFirst_];
            if (range.count != 0) range.start -= windowStart_;
            if (codes_.start(range, lane.form.cursor)) {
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
    bool afterRounds(const std::uint8_t* stream, std::uint64_t wordEnd, Lane& lane) const {
        lane.lines.advance(lane.form.out);
        if (codes_.canTakeForm(stream, wordEnd, lane.form.cursor)) return true;
        char* out = lane.lines.room(huf::CodeDecoder::kFormRoom);
        if (codes_.finishForms(window_, lane.form.cursor, out)) {
            lane.lines.advance(out);
            return endText(lane);
        }
        return stepSlowly(lane) || endText(lane);
    }

    // A "#", whose escape depends on the two code units after it, a code
    // longer than the tables reach, or the end of the stream: code units
    // are decoded one step at a time until two follow the last "#" (or the
    // text ends), and escaped together. Returns whether the text goes on.
    bool stepSlowly(Lane& lane) const {
        huf::CodeDecoder::Cursor& cursor = lane.form.cursor;
        lane.rest.resize(0);
        std::size_t afterHash = 0;
        bool goesOn = true;
        do {
            const std::size_t before = lane.rest.size();
            goesOn = codes_.step(window_, cursor, lane.rest) && cursor.position < cursor.end;
            for (std::size_t k = before; k < lane.rest.size(); ++k) {
                if (lane.rest.data()[k] == u'#') afterHash = k + 3;
            }
        } while (goesOn && lane.rest.size() < afterHash);
        const std::u16string_view rest(lane.rest.data(), lane.rest.size());
        lane.lines.advance(writeEscapedText(lane.lines.room(maxEscapedSize(rest.size())), rest));
        return goesOn;
    }

    // The line end; then the next text.
    bool endText(Lane& lane) const {
        char* out = lane.lines.room(2);
        *out++ = '\r';
        *out++ = '\n';
        lane.lines.advance(out);
        return startNextText(lane);
    }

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

class ExportPipeline {
public:
    ExportPipeline(const huf::THufFile& table, const huf::EntryDecoder& decoder, const PackedStream& packed)
        : runs_(splitIntoRuns(table)) {
        slots_.reserve(kSlots);
        for (std::size_t k = 0; k < kSlots; ++k) slots_.emplace_back(table, decoder, packed);
    }

    void writeTo(huf::platform::ReplacementFile& file) {
        const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
        const auto workers = static_cast<unsigned>(std::min<std::size_t>({hardware, kMaxWorkers, runs_.size()}));
        std::vector<std::jthread> threads;
        for (unsigned w = 0; w < workers; ++w) threads.emplace_back([this] { work(); });
        try {
            for (std::size_t k = 0; k < runs_.size(); ++k) {
                Slot& slot = slots_[k % kSlots];
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] { return slot.ready || failure_; });
                    if (failure_) break;
                }
                slot.lines.writeOut([&file](std::span<const std::uint8_t> bytes) { file.write(bytes); });
                std::lock_guard lock(mutex_);
                slot.ready = false;
                ++written_;
                changed_.notify_all();
            }
        } catch (...) {
            fail(std::current_exception());
        }
        threads.clear();
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    struct Slot {
        Slot(const huf::THufFile& table, const huf::EntryDecoder& decoder, const PackedStream& packed)
            : lines(table, decoder, packed) {}
        RunLines lines;
        bool ready = false;
    };

    void work() {
        for (;;) {
            std::size_t k = 0;
            {
                std::unique_lock lock(mutex_);
                if (failure_ || next_ == runs_.size()) return;
                k = next_++;
                changed_.wait(lock, [&] { return k < written_ + kSlots || failure_; });
                if (failure_) return;
            }
            Slot& slot = slots_[k % kSlots];
            try {
                slot.lines.format(runs_[k]);
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            std::lock_guard lock(mutex_);
            slot.ready = true;
            changed_.notify_all();
        }
    }

    void fail(std::exception_ptr error) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = error;
        changed_.notify_all();
    }

    const std::vector<Run> runs_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;
    std::size_t written_ = 0;
    std::exception_ptr failure_;
};

// A tree with bad links may still decode every entry of its file; whether
// it does is found out before the output is touched, as when every text is
// decoded first.
void decodeEveryEntry(const huf::THufFile& table, const huf::EntryDecoder& decoder) {
    huf::CodeUnitBuffer text;
    for (std::size_t i = 0; i < table.ids.size(); ++i) {
        text.resize(0);
        decoder.decodeEntry(i, text);
    }
}

}  // namespace

void HufFileToCsv(huf::THufFile& table, const std::string& hufName, const std::string& csvName) {
    huf::platform::InputFile input(hufName);
    std::optional<std::uint64_t> offsetInFile = table.OpenContainer(input, false);
    const auto streamBytes = static_cast<std::uint64_t>(table.dataSize);
    const huf::EntryDecoder decoder(table, streamBytes, writeFixedForm);
    if (!decoder.cannotFail()) {
        // Rare enough to read the whole stream for.
        if (offsetInFile) {
            std::vector<std::uint8_t> packed(static_cast<std::size_t>(streamBytes));
            input.readAt(*offsetInFile, packed);
            table.packedData.assign(std::move(packed));
            offsetInFile.reset();
        }
        decodeEveryEntry(table, decoder);
    }
    const PackedStream packed{input, offsetInFile, table.packedData.bytes(), streamBytes};
    huf::platform::ReplacementFile file(csvName);
    file.write({reinterpret_cast<const std::uint8_t*>(kHeaderLine.data()), kHeaderLine.size()});
    ExportPipeline(table, decoder, packed).writeTo(file);
    file.commit();
}

}  // namespace HufCsv
