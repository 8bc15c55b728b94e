// The pipeline of the text table's export (HufCsv/HufFileExport.cpp), with
// the PO entry's frame around the strings. Runs are cut by entries and, for
// a HUF source, by bits of its packed stream, as there. Each slot keeps its
// failure, and the writer meets the failures in run order. A build without
// threads of its own (the page's) formats and writes the runs in turn.
#include "po/ActiveEntries.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Threads.h"

namespace po {
namespace {

// A run is cut once its entries' bits in the packed stream span this many, 2^20, or once it holds
// kRunEntries entries, whichever comes first.
constexpr std::uint64_t kRunBits = std::uint64_t{1} << 20;
constexpr std::size_t kRunEntries = 16384;
// Runs that may be under way or waiting to be written at once: a worker starts run k only after
// the writer has taken run k - kSlots out of slot k % kSlots.
constexpr std::size_t kSlots = 4;
constexpr unsigned kMaxWorkers = 4;

struct Run {
    std::size_t first = 0;
    std::size_t end = 0;
};

// Cuts [0, count) into runs that follow one another in entry order; with 40000 entries and no HUF
// file they are [0,16384), [16384,32768) and [32768,40000). No entries give no runs.
std::vector<Run> splitIntoRuns(const ActiveEntries& entries) {
    std::vector<Run> runs;
    const std::size_t count = entries.ids.size();
    const huf::THufFile* const file = entries.source.file;
    std::size_t first = 0;
    for (std::size_t i = 1; i < count; ++i) {
        if (i - first >= kRunEntries ||
            (file != nullptr && file->table[i].bitOffset - file->table[first].bitOffset >= kRunBits)) {
            runs.push_back({first, i});
            first = i;
        }
    }
    if (count > 0) runs.push_back({first, count});
    return runs;
}

// Holds one run's formatted entries until the writer takes them; ready and failure pass between
// worker and writer under the pipeline's mutex.
struct Slot {
    explicit Slot(const ActiveEntries& active) : entries(active) {}

    RunEntries entries;
    bool ready = false;
    std::exception_ptr failure;
};

class Pipeline {
public:
    explicit Pipeline(const ActiveEntries& entries) : runs_(splitIntoRuns(entries)) {
        // Reserving first keeps emplace_back from moving slots once made, since workers and the
        // writer reach them by reference.
        slots_.reserve(kSlots);
        for (std::size_t k = 0; k < kSlots; ++k) slots_.emplace_back(entries);
    }

    void writeTo(const std::function<void(std::string_view)>& write, PoReport& report) {
        if (!platform::kThreadsAvailable) {
            // One slot takes each run in turn; a failure goes straight out.
            for (const Run& run : runs_) {
                slots_[0].entries.write(run.first, run.end);
                takeOut(slots_[0], write, report);
            }
            return;
        }
        std::vector<std::thread> threads;
        // Every worker is joined however the writing ends.
        const auto stopWorkers = [&] {
            {
                std::lock_guard lock(mutex_);
                stopping_ = true;
                changed_.notify_all();
            }
            for (std::thread& thread : threads) thread.join();
        };
        try {
            // No more workers than runs, so none is started with nothing to claim; with no runs
            // none start and the loop below does nothing.
            const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
            const auto workers = static_cast<unsigned>(std::min<std::size_t>({hardware, kMaxWorkers, runs_.size()}));
            for (unsigned w = 0; w < workers; ++w) threads.emplace_back([this] { work(); });
            for (std::size_t k = 0; k < runs_.size(); ++k) {
                Slot& slot = slots_[k % kSlots];
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] { return slot.ready; });
                }
                // The writer takes runs strictly in order, so the failure rethrown is the earliest
                // run's, whatever order the workers finish in.
                if (slot.failure) std::rethrow_exception(slot.failure);
                takeOut(slot, write, report);
                std::lock_guard lock(mutex_);
                // Freeing the slot and counting the run lets the worker holding run k + kSlots go
                // on.
                slot.ready = false;
                ++written_;
                changed_.notify_all();
            }
        } catch (...) {
            stopWorkers();
            throw;
        }
        stopWorkers();
    }

private:
    void work() {
        for (;;) {
            std::size_t k = 0;
            {
                std::unique_lock lock(mutex_);
                // Runs are claimed in order under the lock, and a claim is kept while its worker
                // waits for the slot.
                if (stopping_ || next_ == runs_.size()) return;
                k = next_++;
                // Waits for its slot to be free: run 5 waits until written_ is at least 2, that is
                // until run 1 has left slot 1.
                changed_.wait(lock, [&] { return k < written_ + kSlots || stopping_; });
                if (stopping_) return;
            }
            Slot& slot = slots_[k % kSlots];
            // Cleared before writing; the writer reads the slot only after ready is set again
            // below.
            slot.failure = nullptr;
            try {
                slot.entries.write(runs_[k].first, runs_[k].end);
            } catch (...) {
                // Kept for the writer to rethrow in run order instead of leaving the thread.
                slot.failure = std::current_exception();
            }
            std::lock_guard lock(mutex_);
            slot.ready = true;
            changed_.notify_all();
        }
    }

    // Passes the lanes' bytes on in lane order, then adds the run's counts and line break
    // mismatches to the report.
    static void takeOut(const Slot& slot, const std::function<void(std::string_view)>& write, PoReport& report) {
        slot.entries.writeOut([&write](std::span<const std::uint8_t> bytes) {
            write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        });
        const PoReport written = slot.entries.report();
        report.counts.translated += written.counts.translated;
        report.counts.untranslated += written.counts.untranslated;
        report.lineBreakMismatches += written.lineBreakMismatches;
    }

    const std::vector<Run> runs_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;
    std::size_t written_ = 0;
    bool stopping_ = false;
};

}  // namespace

void writeActiveEntries(const ActiveEntries& entries, const std::function<void(std::string_view)>& write,
                        PoReport& report) {
    // A new pipeline for each call: its runs, slots and workers last only as long as this write.
    Pipeline(entries).writeTo(write, report);
}

}  // namespace po
