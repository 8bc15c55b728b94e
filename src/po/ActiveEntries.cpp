// The pipeline of the text table's export (HufCsv/HufFileExport.cpp), with
// the PO entry's frame around the strings. Runs are cut by entries and, for
// a HUF source, by bits of its packed stream, as there. Each slot keeps its
// failure, and the writer meets the failures in run order. A build without
// threads of its own (the page's) formats and writes the runs in turn.
#include "po/ActiveEntries.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "huf/HufError.h"
#include "platform/Threads.h"
#include "po/IdPairing.h"
#include "po/TableText.h"

namespace po {
namespace {

constexpr std::uint64_t kRunBits = std::uint64_t{1} << 20;
constexpr std::size_t kRunEntries = 16384;
constexpr std::size_t kSlots = 4;
constexpr unsigned kMaxWorkers = 4;

constexpr std::string_view kEmptyString = "\"\"\n";
// The frame of an entry beside its strings and id: a blank line, the
// comment, "msgctxt", the rank, "msgid" and "msgstr".
constexpr std::size_t kFrameRoom = 160;

struct Run {
    std::size_t first = 0;
    std::size_t end = 0;
};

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

char* put(char* out, std::string_view bytes) {
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

char* putNumber(char* out, std::uint32_t number) {
    return std::to_chars(out, out + 10, number).ptr;
}

class Slot {
public:
    explicit Slot(const ActiveEntries& entries)
        : entries_(entries),
          sources_(entries.source),
          translations_(entries.translation != nullptr ? *entries.translation : TableTexts{}) {}

    void format(Run run) {
        indices_.resize(run.end - run.first);
        for (std::size_t i = run.first; i < run.end; ++i) indices_[i - run.first] = static_cast<std::uint32_t>(i);
        sources_.quote(indices_);
        if (entries_.translation != nullptr) translations_.quote(entries_.partners.subspan(run.first, indices_.size()));
        report = PoReport{};
        bytes.clear();
        for (std::size_t k = 0; k < indices_.size(); ++k) formatEntry(run.first + k, k);
    }

    HufCsv::LineBlock bytes;
    PoReport report;
    bool ready = false;
    std::exception_ptr failure;

private:
    void formatEntry(std::size_t i, std::size_t k) {
        const std::uint32_t id = entries_.ids[i];
        const std::string_view msgid = sources_.string(k);
        const TextShape& source = sources_.shape(k);
        const bool paired = entries_.translation != nullptr && entries_.partners[i] != kNoPartner;
        const std::string_view msgstr = paired ? translations_.string(k) : kEmptyString;
        if (source.loneSurrogate) throw huf::HufError(loneSurrogateMessage(id, *source.loneSurrogate));
        if (paired) {
            const TextShape& translation = translations_.shape(k);
            if (translation.loneSurrogate) throw huf::HufError(loneSurrogateMessage(id, *translation.loneSurrogate));
            if (translations_.empty(k)) {
                ++report.counts.untranslated;
            } else {
                ++report.counts.translated;
                if (source.startsWithBreak != translation.startsWithBreak ||
                    source.endsWithBreak != translation.endsWithBreak) {
                    ++report.lineBreakMismatches;
                }
            }
        } else {
            ++report.counts.untranslated;
        }

        char* out = bytes.room(kFrameRoom + msgid.size() + msgstr.size());
        *out++ = '\n';
        if (isReserved(id)) out = put(put(put(out, "#. "), kReservedComment), "\n");
        out = putNumber(put(out, "msgctxt \""), id);
        const std::uint32_t rank = entries_.ranks[i];
        if (rank > 1) out = put(putNumber(put(out, " ("), rank), ")");
        out = put(out, "\"\n");
        out = put(put(out, "msgid "), msgid);
        out = put(put(out, "msgstr "), msgstr);
        bytes.advance(out);
    }

    const ActiveEntries& entries_;
    std::vector<std::uint32_t> indices_;
    QuotedTexts sources_;
    QuotedTexts translations_;
};

class Pipeline {
public:
    explicit Pipeline(const ActiveEntries& entries) : runs_(splitIntoRuns(entries)) {
        slots_.reserve(kSlots);
        for (std::size_t k = 0; k < kSlots; ++k) slots_.emplace_back(entries);
    }

    void writeTo(const std::function<void(std::string_view)>& write, PoReport& report) {
        if (!platform::kThreadsAvailable) {
            // One slot takes each run in turn; a failure goes straight out.
            for (const Run& run : runs_) {
                slots_[0].format(run);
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
            const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
            const auto workers = static_cast<unsigned>(std::min<std::size_t>({hardware, kMaxWorkers, runs_.size()}));
            for (unsigned w = 0; w < workers; ++w) threads.emplace_back([this] { work(); });
            for (std::size_t k = 0; k < runs_.size(); ++k) {
                Slot& slot = slots_[k % kSlots];
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] { return slot.ready; });
                }
                if (slot.failure) std::rethrow_exception(slot.failure);
                takeOut(slot, write, report);
                std::lock_guard lock(mutex_);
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
                if (stopping_ || next_ == runs_.size()) return;
                k = next_++;
                changed_.wait(lock, [&] { return k < written_ + kSlots || stopping_; });
                if (stopping_) return;
            }
            Slot& slot = slots_[k % kSlots];
            slot.failure = nullptr;
            try {
                slot.format(runs_[k]);
            } catch (...) {
                slot.failure = std::current_exception();
            }
            std::lock_guard lock(mutex_);
            slot.ready = true;
            changed_.notify_all();
        }
    }

    static void takeOut(const Slot& slot, const std::function<void(std::string_view)>& write, PoReport& report) {
        const std::span<const std::uint8_t> bytes = slot.bytes.bytes();
        write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        report.counts.translated += slot.report.counts.translated;
        report.counts.untranslated += slot.report.counts.untranslated;
        report.lineBreakMismatches += slot.report.lineBreakMismatches;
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
    Pipeline(entries).writeTo(write, report);
}

}  // namespace po
