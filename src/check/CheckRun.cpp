// Findings are formatted here and nowhere else, so that every line keeps
// the one form that editors and scripts parse. The translation's entries
// are checked in blocks on a few threads; each block keeps its lines, and
// they are written in entry order once all are checked.
#include "check/CheckRun.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "check/MessageText.h"
#include "check/PairCheck.h"
#include "check/Pairing.h"

namespace check {
namespace {

// The rules are cheap beside reading the tables; more threads than this
// would mostly wait for memory.
constexpr unsigned kMaxThreads = 4;

// Formats findings into lines and counts them; one per block of entries,
// so that blocks can be checked on several threads and written in order.
class Reporter {
public:
    Reporter(const TableInput& translation, const std::string& translationName)
        : translation_(translation), name_(translationName) {}

    // at: the translation entry the finding is about, or kNoPartner.
    void report(std::size_t at, std::uint32_t id, const Finding& finding) {
        std::string line = name_;
        if (at != kNoPartner && translation_.lines[at] != 0) {
            line += ':';
            line += std::to_string(translation_.lines[at]);
        }
        const bool error = ruleSeverity(finding.rule) == Severity::Error;
        line += error ? ": error: id " : ": warning: id ";
        line += std::to_string(id);
        line += ": ";
        line += finding.message;
        line += " [";
        line += ruleName(finding.rule);
        line += ']';
        lines.push_back(std::move(line));
        ++(error ? counts.errors : counts.warnings);
    }

    std::vector<std::string> lines;
    CheckCounts counts;

private:
    const TableInput& translation_;
    const std::string& name_;
};

std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "the source has 2 entries with this id, the translation 1"
std::string idCounts(const Unpaired& entry) {
    if (entry.inTranslation == 0) return "the translation has no entry with this id";
    if (entry.inSource == 0) return "the source has no entry with this id";
    return "the source has " + counted(entry.inSource, "entry", "entries") + " with this id, the translation " +
           std::to_string(entry.inTranslation);
}

}  // namespace

CheckCounts checkTables(const TableInput& source, const TableInput& translation, const std::string& translationName,
                        const LineWriter& writeLine) {
    const Pairing pairing = pairById(source.ids, translation.ids);
    const bool fromPo = !translation.finished.empty();
    const auto leftAt = [&pairing](std::size_t t) -> const Unpaired& {
        return *std::lower_bound(pairing.translationLeft.begin(), pairing.translationLeft.end(), t,
                                 [](const Unpaired& entry, std::size_t index) { return entry.index < index; });
    };
    const auto checkBlock = [&](std::size_t begin, std::size_t end, Reporter& reporter) {
        Findings findings;
        for (std::size_t t = begin; t < end; ++t) {
            if (fromPo && !translation.finished[t]) continue;
            const std::size_t s = pairing.sourceOf[t];
            if (s == kNoPartner) {
                reporter.report(t, translation.ids[t], {Rule::Ids, idCounts(leftAt(t))});
                continue;
            }
            findings.clear();
            checkPair(source.texts[s], translation.texts[t], findings);
            if (fromPo && translation.msgids[t] != source.texts[s]) {
                findings.push_back({Rule::Stale, "the translation was made for another source text, " +
                                                     quoted(translation.msgids[t])});
            }
            ++reporter.counts.checked;
            for (const Finding& finding : findings) reporter.report(t, translation.ids[t], finding);
        }
    };

    // Blocks small enough to share out evenly, large enough that taking
    // one costs nothing beside checking it.
    constexpr std::size_t kBlockEntries = 16384;
    const std::size_t blocks = (translation.ids.size() + kBlockEntries - 1) / kBlockEntries;
    std::vector<Reporter> reporters(blocks, Reporter(translation, translationName));
    std::atomic<std::size_t> nextBlock{0};
    const auto worker = [&] {
        for (std::size_t block; (block = nextBlock++) < blocks;) {
            const std::size_t begin = block * kBlockEntries;
            checkBlock(begin, std::min(begin + kBlockEntries, translation.ids.size()), reporters[block]);
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    std::vector<std::future<void>> helpers;
    for (unsigned i = 1; i < threads && i < blocks; ++i) helpers.push_back(std::async(std::launch::async, worker));
    worker();
    for (std::future<void>& helper : helpers) helper.get();

    Reporter last(translation, translationName);
    for (const Unpaired& entry : pairing.sourceLeft) {
        last.report(kNoPartner, source.ids[entry.index], {Rule::Ids, idCounts(entry)});
    }
    reporters.push_back(std::move(last));
    CheckCounts counts;
    for (const Reporter& reporter : reporters) {
        for (const std::string& line : reporter.lines) writeLine(line);
        counts.checked += reporter.counts.checked;
        counts.errors += reporter.counts.errors;
        counts.warnings += reporter.counts.warnings;
    }
    return counts;
}

std::string summaryLine(const CheckCounts& counts) {
    return "Done, " + std::to_string(counts.checked) +
           " strings checked: " + counted(counts.errors, "error", "errors") + ", " +
           counted(counts.warnings, "warning", "warnings");
}

}  // namespace check
