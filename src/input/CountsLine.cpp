/*
 * Both formatters build a progress line from the same four counts and differ only in their
 * wording; each adds the removed count only when it is above zero, so a file with none ends at the
 * untranslated count.
 */
#include "vellicord/input/CountsLine.h"

namespace vellicord::input {

std::string countsLine(const model::Counts& counts) {
    std::string text = std::to_string(counts.translated) + " translated, " + std::to_string(counts.needsReview) +
                       " fuzzy, " + std::to_string(counts.untranslated) + " untranslated";
    if (counts.removed > 0) text += ", " + std::to_string(counts.removed) + " obsolete";
    return text;
}

}  // namespace vellicord::input

namespace vellicord::input {

std::string workbookCountsLine(const model::Counts& counts) {
    std::string text = std::to_string(counts.translated) + " translated, " + std::to_string(counts.needsReview) +
                       " needs review, " + std::to_string(counts.untranslated) + " untranslated";
    if (counts.removed > 0) text += ", " + std::to_string(counts.removed) + " removed";
    return text;
}

}  // namespace vellicord::input
