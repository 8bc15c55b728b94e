// Export straight from a HUF file. A large table decodes to several times
// the size of its file; holding all of it only to write it out once costs
// more in fresh memory than the decoding itself. Here the entries are cut
// into runs of 128 KiB of packed stream (of the sizes tried, the fastest),
// worker threads read, decode and format runs into a few reused slots
// (RunLines), and the lines are written in order as each run is ready. The
// file that comes out is the one HufToCsv writes for the same table, byte
// for byte.
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "HufCsv/EntryLine.h"
#include "HufCsv/HufCsv.h"
#include "HufCsv/RunLines.h"
#include "huf/decode/EntryDecoder.h"
#include "platform/FileSystem.h"

namespace HufCsv {
namespace {

constexpr std::uint64_t kRunBits = std::uint64_t{1} << 20;
constexpr std::size_t kRunEntries = 16384;
// Runs decoded ahead of the one being written, at most.
constexpr std::size_t kSlots = 4;
constexpr unsigned kMaxWorkers = 4;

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

class ExportPipeline {
public:
    ExportPipeline(const huf::THufFile& table, const huf::EntryDecoder& decoder, const PackedStream& packed)
        : runs_(splitIntoRuns(table)) {
        slots_.reserve(kSlots);
        for (std::size_t k = 0; k < kSlots; ++k) slots_.emplace_back(table, decoder, packed);
    }

    void writeTo(platform::ReplacementFile& file) {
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
    platform::InputFile input(hufName);
    std::optional<std::uint64_t> offsetInFile = table.OpenContainer(input, false);
    const auto streamBytes = static_cast<std::uint64_t>(table.dataSize);
    const huf::EntryDecoder decoder(table, streamBytes, writeFixedForm);
    if (!decoder.cannotFail()) {
        // Rare enough to read the whole stream for.
        if (offsetInFile) {
            table.readPackedStream(input, *offsetInFile);
            offsetInFile.reset();
        }
        decodeEveryEntry(table, decoder);
    }
    const PackedStream packed{offsetInFile ? &input : nullptr, offsetInFile.value_or(0), table.packedData.bytes(),
                              streamBytes};
    platform::ReplacementFile file(csvName);
    file.write({reinterpret_cast<const std::uint8_t*>(kHeaderLine.data()), kHeaderLine.size()});
    ExportPipeline(table, decoder, packed).writeTo(file);
    file.commit();
}

}  // namespace HufCsv
