// Findings are formatted here and nowhere else, so that every line keeps
// the one form that editors and scripts parse.
#include "check/CheckRun.h"

#include "check/MessageText.h"
#include "check/PairCheck.h"
#include "check/Pairing.h"

namespace check {
namespace {

class Reporter {
public:
    Reporter(const TableInput& translation, const std::string& translationName, const LineWriter& writeLine)
        : translation_(translation), name_(translationName), writeLine_(writeLine) {}

    // at: the translation entry the finding is about, or kNoPartner.
    void report(std::size_t at, std::uint32_t id, const Finding& finding) {
        line_ = name_;
        if (at != kNoPartner && translation_.lines[at] != 0) {
            line_ += ':';
            line_ += std::to_string(translation_.lines[at]);
        }
        const bool error = ruleSeverity(finding.rule) == Severity::Error;
        line_ += error ? ": error: id " : ": warning: id ";
        line_ += std::to_string(id);
        line_ += ": ";
        line_ += finding.message;
        line_ += " [";
        line_ += ruleName(finding.rule);
        line_ += ']';
        writeLine_(line_);
        ++(error ? counts.errors : counts.warnings);
    }

    CheckCounts counts;

private:
    const TableInput& translation_;
    const std::string& name_;
    const LineWriter& writeLine_;
    std::string line_;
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
    Reporter reporter(translation, translationName, writeLine);
    Findings findings;
    std::size_t nextLeft = 0;
    const bool fromPo = !translation.finished.empty();
    for (std::size_t t = 0; t < translation.ids.size(); ++t) {
        const std::size_t s = pairing.sourceOf[t];
        if (s == kNoPartner) {
            const Unpaired& left = pairing.translationLeft[nextLeft++];
            if (!fromPo || translation.finished[t]) reporter.report(t, translation.ids[t], {Rule::Ids, idCounts(left)});
            continue;
        }
        if (fromPo && !translation.finished[t]) continue;
        findings.clear();
        checkPair(source.texts[s], translation.texts[t], findings);
        if (fromPo && translation.msgids[t] != source.texts[s]) {
            findings.push_back(
                {Rule::Stale, "the translation was made for another source text, " + quoted(translation.msgids[t])});
        }
        ++reporter.counts.checked;
        for (const Finding& finding : findings) reporter.report(t, translation.ids[t], finding);
    }
    for (const Unpaired& entry : pairing.sourceLeft) {
        reporter.report(kNoPartner, source.ids[entry.index], {Rule::Ids, idCounts(entry)});
    }
    return reporter.counts;
}

std::string summaryLine(const CheckCounts& counts) {
    return "Done, " + std::to_string(counts.checked) +
           " strings checked: " + counted(counts.errors, "error", "errors") + ", " +
           counted(counts.warnings, "warning", "warnings");
}

}  // namespace check
