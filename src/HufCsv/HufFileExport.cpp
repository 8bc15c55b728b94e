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

// The lines of one run, in a block reused from run to run. The run's
// entries are decoded in two halves side by side.
class RunLines {
public:
    void format(const huf::THufFile& table, const huf::EntryDecoder& decoder, Run run) {
        for (huf::EntryDecoder::DecodedTexts* half : {&front_, &back_}) {
            half->units.resize(0);
            half->ends.clear();
        }
        const std::size_t middle = run.first + (run.end - run.first) / 2;
        decoder.decodeEntries(run.first, middle, run.end, front_, back_);
        const std::size_t units = front_.units.size() + back_.units.size();
        const std::size_t room = maxEntryLineSize(0) * (run.end - run.first) + maxEscapedSize(units);
        if (room > capacity_) {
            block_.reset(new char[room]);
            capacity_ = room;
        }
        char* out = block_.get();
        out = writeLines(out, table, run.first, front_);
        out = writeLines(out, table, middle, back_);
        used_ = static_cast<std::size_t>(out - block_.get());
    }
    std::span<const std::uint8_t> bytes() const { return {reinterpret_cast<const std::uint8_t*>(block_.get()), used_}; }

private:
    static char* writeLines(char* out, const huf::THufFile& table, std::size_t first,
                            const huf::EntryDecoder::DecodedTexts& texts) {
        std::size_t start = 0;
        for (std::size_t k = 0; k < texts.ends.size(); ++k) {
            out = writeEntryLine(out, table.ids[first + k], {texts.units.data() + start, texts.ends[k] - start});
            start = texts.ends[k];
        }
        return out;
    }

    huf::EntryDecoder::DecodedTexts front_;
    huf::EntryDecoder::DecodedTexts back_;
    std::unique_ptr<char[]> block_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

class ExportPipeline {
public:
    ExportPipeline(const huf::THufFile& table, const huf::EntryDecoder& decoder)
        : table_(table), decoder_(decoder), runs_(splitIntoRuns(table)) {}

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
                file.write(slot.lines.bytes());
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
                slot.lines.format(table_, decoder_, runs_[k]);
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

    const huf::THufFile& table_;
    const huf::EntryDecoder& decoder_;
    const std::vector<Run> runs_;
    Slot slots_[kSlots];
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
    table.OpenContainerFromFile(hufName);
    const huf::EntryDecoder decoder(table);
    if (!decoder.cannotFail()) decodeEveryEntry(table, decoder);
    huf::platform::ReplacementFile file(csvName);
    file.write({reinterpret_cast<const std::uint8_t*>(kHeaderLine.data()), kHeaderLine.size()});
    ExportPipeline(table, decoder).writeTo(file);
    file.commit();
}

}  // namespace HufCsv
