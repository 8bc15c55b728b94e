#include "input/CountsLine.h"

namespace vellicord::input {

std::string countsLine(const po::PoCounts& counts) {
    std::string text = std::to_string(counts.translated) + " translated, " + std::to_string(counts.fuzzy) + " fuzzy, " +
                       std::to_string(counts.untranslated) + " untranslated";
    if (counts.obsolete > 0) text += ", " + std::to_string(counts.obsolete) + " obsolete";
    return text;
}

}  // namespace vellicord::input

namespace vellicord::input {

std::string workbookCountsLine(const po::PoCounts& counts) {
    std::string text = std::to_string(counts.translated) + " translated, " + std::to_string(counts.fuzzy) +
                       " needs review, " + std::to_string(counts.untranslated) + " untranslated";
    if (counts.obsolete > 0) text += ", " + std::to_string(counts.obsolete) + " removed";
    return text;
}

}  // namespace vellicord::input
