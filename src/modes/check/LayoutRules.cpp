// Line break and blank rules; see LayoutRules.h.
#include "vellicord/modes/check/LayoutRules.h"

#include "vellicord/base/Messages.h"

#include <string>

namespace vellicord::check {
namespace {

bool isBreak(char16_t unit) {
    return unit == u'\n' || unit == u'\r';
}

// Blanks as a text's ends show them; a no-break space at the end is as
// invisible, and as deliberate, as a plain one.
bool isBlank(char16_t unit) {
    // These are space, tab, the no-break space U+00A0 and the ideographic space U+3000. Line
    // breaks are not blanks here.
    return unit == u' ' || unit == u'\t' || unit == 0x00A0 || unit == 0x3000;
}

// Every break unit at either end goes, so "\n\nA\nB\r\n" becomes "A\nB".
std::u16string_view withoutEndBreaks(std::u16string_view text) {
    while (!text.empty() && isBreak(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBreak(text.back())) text.remove_suffix(1);
    return text;
}

std::size_t countBreaks(std::u16string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR directly followed by LF is counted at the LF, so CR LF counts once, and a lone CR
        // counts by itself. For "a\r\nb\rc" the count is 2.
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))) ++count;
    }
    return count;
}

void compareEnd(bool inSource, bool inTranslation, Rule rule, const char* where, const char* what, Findings& out) {
    // A finding comes only when exactly one side has the property. The message names which side
    // has it.
    if (inSource == inTranslation) return;
    const char* has = inSource ? "the source" : "the translation";
    const char* lacks = inSource ? "the translation" : "the source";
    // For example: "the source ends with a line break and the translation does not".
    out.push_back({rule, std::string(has) + " " + where + " with " + what + " and " + lacks + " does not"});
}

}  // namespace

void checkNewlineEnds(std::u16string_view source, std::u16string_view translation, Findings& out) {
    // An empty text neither begins nor ends with a break.
    const auto begins = [](std::u16string_view text) { return !text.empty() && isBreak(text.front()); };
    const auto ends = [](std::u16string_view text) { return !text.empty() && isBreak(text.back()); };
    compareEnd(begins(source), begins(translation), Rule::NewlineEnds, "begins", "a line break", out);
    compareEnd(ends(source), ends(translation), Rule::NewlineEnds, "ends", "a line break", out);
}

void checkNewlines(std::u16string_view source, std::u16string_view translation, Findings& out) {
    // Breaks at the ends are trimmed first, since checkNewlineEnds already compares those. For
    // "\nA\nB\n" against "A B" the counts are 1 and 0.
    const std::size_t inSource = countBreaks(withoutEndBreaks(source));
    const std::size_t inTranslation = countBreaks(withoutEndBreaks(translation));
    if (inSource != inTranslation) {
        out.push_back({Rule::Newlines, "the translation has " +
                                           messages::counted(inTranslation, "line break", "line breaks") +
                                           " inside, the source " + std::to_string(inSource)});
    }
}

void checkBlanks(std::u16string_view source, std::u16string_view translation, Findings& out) {
    const auto begins = [](std::u16string_view text) { return !text.empty() && isBlank(text.front()); };
    const auto ends = [](std::u16string_view text) { return !text.empty() && isBlank(text.back()); };
    compareEnd(begins(source), begins(translation), Rule::Blanks, "begins", "a blank", out);
    compareEnd(ends(source), ends(translation), Rule::Blanks, "ends", "a blank", out);
}

void checkDoubleBlank(std::u16string_view source, std::u16string_view translation, Findings& out) {
    // Any double blank in the source turns this rule off for the pair.
    if (source.find(u"  ") != std::u16string_view::npos) return;
    for (std::size_t at = translation.find(u"  "); at != std::u16string_view::npos;
         at = translation.find(u"  ", at + 1)) {
        std::size_t end = at;
        while (end < translation.size() && translation[end] == u' ') ++end;
        // The run must follow a unit that is neither a break nor a space, and end before a unit
        // that is not a break. "a  b" counts. "  a" at the start, and "a  \n" before a break, do
        // not.
        const bool betweenWords = at > 0 && !isBreak(translation[at - 1]) && translation[at - 1] != u' ' &&
                                  end < translation.size() && !isBreak(translation[end]);
        if (betweenWords) {
            out.push_back({Rule::DoubleBlank, "the translation has two blanks in a row and the source does not"});
            // Each pair gets at most one such finding.
            return;
        }
        // The next search starts past this run, so a run of three or more spaces is judged once.
        at = end;
    }
}

}  // namespace vellicord::check
