// Findings are formatted here and nowhere else, so that every line keeps
// the one form that editors and scripts parse. The translation's entries
// are checked in blocks on a few threads, which decode the texts of both
// inputs as they go (see TableInput.h); each block keeps its lines, and they
// are written in entry order once all are checked and both inputs have
// proved readable. A source text no pair needs is still read, for the
// failure it may raise.
#include "vellicord/modes/CheckMode.h"

#include <algorithm>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "vellicord/base/Error.h"
#include "vellicord/base/FileSystem.h"
#include "vellicord/base/Messages.h"
#include "vellicord/input/CountsLine.h"
#include "vellicord/input/MisplacedInput.h"
#include "vellicord/input/TableInput.h"
#include "vellicord/model/IdPairing.h"
#include "vellicord/model/SourceChange.h"
#include "vellicord/modes/ModeList.h"
#include "vellicord/modes/check/Blocks.h"
#include "vellicord/modes/check/MessageText.h"
#include "vellicord/modes/check/PairCheck.h"

namespace vellicord::check {

// A translation that marks each entry's state and keeps the source it was
// made for.
static bool withStates(input::InputKind kind) {
    return kind == input::InputKind::Po || kind == input::InputKind::Workbook || kind == input::InputKind::Json;
}

namespace {

// No entry: where a finding is about a source entry alone, or a spread
// holds none.
constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

// Formats findings into lines and counts them; one per block of entries,
// so that blocks can be checked on several threads and written in order.
class Reporter {
public:
    Reporter(const input::TableInput& translation, const std::string& translationName)
        : translation_(&translation), name_(&translationName) {}

    // at: the translation entry the finding is about, or kNoEntry.
    void report(std::size_t at, std::uint32_t id, const Finding& finding) {
        std::string line = *name_;
        const std::string place = at == kNoEntry ? std::string() : translation_->placeOf(at);
        if (!place.empty()) {
            line += ':';
            line += place;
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
    const input::TableInput* translation_;
    const std::string* name_;
};

// The failure of an input's first bad entry in file order, which is the one
// reading the file whole raises; the threads meet failures in any order.
class FirstFailure {
public:
    explicit FirstFailure(const input::TableInput& table) : input_(table) {
        if (table.idFailure()) {
            at_ = table.ids.size();
            message_ = *table.idFailure();
        }
    }

    // Entry index's text, or nothing when it cannot be read.
    std::optional<std::u16string_view> textOf(std::size_t index, input::TextReader& reader) {
        try {
            return input_.textOf(index, reader);
        } catch (const Error& error) {
            std::lock_guard lock(mutex_);
            if (index < at_) {
                at_ = index;
                message_ = error.what();
            }
            return std::nullopt;
        }
    }

    void raise() const {
        if (message_) throw Error(*message_);
    }

private:
    const input::TableInput& input_;
    std::mutex mutex_;
    std::size_t at_ = kNoEntry;
    std::optional<std::string> message_;
};

// Reads the texts of the entries listed (all when entries is null), for
// their failures alone.
void readTexts(const input::TableInput& table, const std::vector<std::size_t>* entries, FirstFailure& failure) {
    if (!table.textsCanFail()) return;
    const std::size_t count = entries ? entries->size() : table.ids.size();
    std::vector<input::TextReader> readers(workersFor(blocksOf(count)));
    forEachBlock(blocksOf(count), [&](std::size_t block, unsigned worker) {
        const std::size_t begin = block * kBlockEntries;
        const std::size_t end = std::min(begin + kBlockEntries, count);
        if (!entries) table.readAhead(readers[worker], begin, end);
        for (std::size_t k = begin; k < end; ++k) failure.textOf(entries ? (*entries)[k] : k, readers[worker]);
    });
}

// Where the source entries that a block of translation entries pairs with
// lie, when they lie near each other, as they do in a translation that
// keeps the source's order: then they are read at once.
struct Spread {
    std::size_t first = kNoEntry;
    std::size_t end = 0;
};
constexpr std::size_t kMaxSpread = 4 * kBlockEntries;

// How many entries with each id that pairing left over either table has,
// for the [ids] findings.
class LeftoverCounts {
public:
    LeftoverCounts(const model::IdPairing& pairing, const huf::LongwordArray& translation,
                   const huf::LongwordArray& source) {
        for (std::size_t t = 0; t < translation.size(); ++t) {
            if (pairing.partnerOf(t) == model::kNoPartner) counts_.try_emplace(translation[t]);
        }
        for (std::size_t s = 0; s < source.size(); ++s) {
            if (!pairing.paired(s)) counts_.try_emplace(source[s]);
        }
        if (counts_.empty()) return;
        for (const std::uint32_t id : source) {
            if (const auto found = counts_.find(id); found != counts_.end()) ++found->second.inSource;
        }
        for (const std::uint32_t id : translation) {
            if (const auto found = counts_.find(id); found != counts_.end()) ++found->second.inTranslation;
        }
    }

    // "the source has 2 entries with this id, the translation 1"
    std::string of(std::uint32_t id) const {
        const Counts& counts = counts_.at(id);
        if (counts.inTranslation == 0) return "the translation has no entry with this id";
        if (counts.inSource == 0) return "the source has no entry with this id";
        return "the source has " + messages::counted(counts.inSource, "entry", "entries") +
               " with this id, the translation " + std::to_string(counts.inTranslation);
    }

private:
    struct Counts {
        std::size_t inSource = 0;
        std::size_t inTranslation = 0;
    };
    std::unordered_map<std::uint32_t, Counts> counts_;
};

}  // namespace

CheckOutcome checkFiles(const std::string& sourceName, const std::string& translationName,
                        const std::function<void()>& sourceRead, const LineWriter& writeLine) {
    auto pending =
        std::async(std::launch::async, [&translationName] { return input::readTranslation(translationName); });
    const input::TableInput source = input::readSource(sourceName);
    FirstFailure sourceFailure(source);
    input::TableInput translation;
    try {
        translation = pending.get();
    } catch (...) {
        // Which failure comes first depends on whether every source text
        // can be read.
        const std::exception_ptr translationUnread = std::current_exception();
        readTexts(source, nullptr, sourceFailure);
        sourceFailure.raise();
        sourceRead();
        std::rethrow_exception(translationUnread);
    }
    FirstFailure translationFailure(translation);

    // From each translation entry to its partner in the source.
    const model::IdPairing pairing = model::pairTables(translation.ids, source.ids);
    const auto sourceOf = [&pairing](std::size_t t) -> std::size_t {
        const std::uint32_t s = pairing.partnerOf(t);
        return s == model::kNoPartner ? kNoEntry : s;
    };
    const LeftoverCounts leftovers(pairing, translation.ids, source.ids);
    // A translation with states: only its finished entries are checked.
    const bool fromPo = withStates(translation.kind);
    const auto checked = [&](std::size_t t) { return !fromPo || translation.finished[t]; };
    struct Scratch {
        input::TextReader source;
        input::TextReader translation;
        Findings findings;
    };
    const std::size_t blocks = blocksOf(translation.ids.size());
    std::vector<Scratch> scratches(workersFor(blocks));
    std::vector<Reporter> reporters(blocks, Reporter(translation, translationName));
    forEachBlock(blocks, [&](std::size_t block, unsigned worker) {
        Scratch& scratch = scratches[worker];
        Reporter& reporter = reporters[block];
        const std::size_t begin = block * kBlockEntries;
        const std::size_t end = std::min(begin + kBlockEntries, translation.ids.size());
        translation.readAhead(scratch.translation, begin, end);
        Spread spread;
        for (std::size_t t = begin; t < end; ++t) {
            const std::size_t s = sourceOf(t);
            if (!checked(t) || s == kNoEntry) continue;
            spread.first = std::min(spread.first, s);
            spread.end = std::max(spread.end, s + 1);
        }
        if (spread.first < spread.end && spread.end - spread.first <= kMaxSpread) {
            source.readAhead(scratch.source, spread.first, spread.end);
        }
        for (std::size_t t = begin; t < end; ++t) {
            if (!checked(t)) continue;
            const std::optional<std::u16string_view> text = translationFailure.textOf(t, scratch.translation);
            const std::size_t s = sourceOf(t);
            if (s == kNoEntry) {
                reporter.report(t, translation.ids[t], {Rule::Ids, leftovers.of(translation.ids[t])});
                continue;
            }
            const std::optional<std::u16string_view> sourceText = sourceFailure.textOf(s, scratch.source);
            if (!text || !sourceText) continue;
            scratch.findings.clear();
            checkPair(*sourceText, *text, scratch.findings);
            if (fromPo && model::sourceChanged(translation.msgids[t], *sourceText)) {
                scratch.findings.push_back({Rule::Stale, "the translation was made for another source text, " +
                                                             quoted(translation.msgids[t])});
            }
            ++reporter.counts.checked;
            for (const Finding& finding : scratch.findings) reporter.report(t, translation.ids[t], finding);
        }
    });
    if (source.textsCanFail()) {
        std::vector<bool> paired(source.ids.size());
        for (std::size_t t = 0; t < translation.ids.size(); ++t) {
            if (checked(t) && sourceOf(t) != kNoEntry) paired[sourceOf(t)] = true;
        }
        std::vector<std::size_t> unpaired;
        for (std::size_t s = 0; s < paired.size(); ++s) {
            if (!paired[s]) unpaired.push_back(s);
        }
        readTexts(source, &unpaired, sourceFailure);
    }
    sourceFailure.raise();
    sourceRead();
    translationFailure.raise();

    Reporter last(translation, translationName);
    for (std::size_t s = 0; s < source.ids.size(); ++s) {
        if (!pairing.paired(s)) last.report(kNoEntry, source.ids[s], {Rule::Ids, leftovers.of(source.ids[s])});
    }
    reporters.push_back(std::move(last));
    CheckOutcome outcome;
    outcome.translationKind = translation.kind;
    outcome.poCounts = translation.counts;
    for (const Reporter& reporter : reporters) {
        for (const std::string& line : reporter.lines) writeLine(line);
        outcome.counts.checked += reporter.counts.checked;
        outcome.counts.errors += reporter.counts.errors;
        outcome.counts.warnings += reporter.counts.warnings;
    }
    return outcome;
}

std::string summaryLine(const CheckCounts& counts) {
    return "Done, " + std::to_string(counts.checked) +
           " strings checked: " + messages::counted(counts.errors, "error", "errors") + ", " +
           messages::counted(counts.warnings, "warning", "warnings");
}

}  // namespace vellicord::check

namespace vellicord::modes {
namespace {

// Each translation is checked against the source in turn, its findings
// named by its file; the summary counts them all, and an error in any of
// them is exit code 1. Its progress line comes once the source is read, so
// that a failure to read follows the name of the file it is about.
Outcome checkTranslations(const Parameters& parameters, const LineWriter& writeLine) {
    check::CheckCounts total;
    std::vector<std::string> poLines;
    const bool several = parameters.size() > 3;
    for (std::size_t t = 2; t < parameters.size(); ++t) {
        const std::string& translationName = parameters[t];
        std::size_t headerWarnings = 0;
        const check::CheckOutcome outcome = check::checkFiles(
            parameters[1], translationName,
            [&] {
                writeLine("Checking " + platform::fileNamePart(translationName) + "...");
                // The source's first line, once, before the first translation's.
                for (const std::string& name :
                     t == 2 ? std::vector{parameters[1], translationName} : std::vector{translationName}) {
                    if (const auto header = input::headerLineAsEntry(name)) {
                        writeLine(name + ":1: warning: the first line \"" + *header +
                                  "\" reads as an entry, but a text table's first line is always skipped as its "
                                  "header [header]");
                        ++headerWarnings;
                    }
                }
            },
            writeLine);
        total.warnings += headerWarnings;
        total.checked += outcome.counts.checked;
        total.errors += outcome.counts.errors;
        total.warnings += outcome.counts.warnings;
        if (check::withStates(outcome.translationKind)) {
            poLines.push_back((several ? platform::fileNamePart(translationName) + ": " : std::string()) +
                              (outcome.translationKind == input::InputKind::Po
                                   ? input::countsLine(outcome.poCounts)
                                   : input::workbookCountsLine(outcome.poCounts)));
        }
    }
    std::vector<std::string> summary{check::summaryLine(total)};
    summary.insert(summary.end(), poLines.begin(), poLines.end());
    return {std::move(summary), total.errors > 0 ? 1 : 0};
}

}  // namespace

std::vector<Mode> checkModes() {
    return {{.name = "-check",
             .purpose = "what in translations would break the game: placeholders, markup, line breaks",
             .usage = "-check translations.huf mytranslations.cvs [more translations]",
             .progress = "Reading ",
             .inputs = {1, 2},
             .reads = {input::InputKind::Huf, input::InputKind::TextTable, input::InputKind::Po,
                       input::InputKind::Workbook, input::InputKind::Json},
             .output = std::nullopt,
             .writes = input::OutputKind::TextTable,
             .run = checkTranslations,
             .reportsHeaderLines = true}};
}

}  // namespace vellicord::modes
