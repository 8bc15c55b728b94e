// Most pairs hold no '%', brace or bracket at all; one pass over each text
// notes which characters are there, and a rule whose characters neither
// text holds is never run, which keeps a check of a large table close to
// the time it takes to read it.
#include "check/PairCheck.h"

#include <array>

#include "check/BraceRule.h"
#include "check/LayoutRules.h"
#include "check/MarkupRule.h"
#include "check/PrintfRule.h"
#include "check/TextRules.h"

namespace check {
namespace {

enum Feature : unsigned {
    kPercent = 1,
    kBrace = 2,
    kBracket = 4,
    kLineBreak = 8,
    kDoubleBlank = 16,
};

// The feature of each ASCII character that has one.
constexpr auto kFeatureOf = [] {
    std::array<unsigned char, 128> table{};
    table['%'] = kPercent;
    table['{'] = table['}'] = kBrace;
    table['<'] = table['['] = kBracket;
    table['\n'] = table['\r'] = kLineBreak;
    return table;
}();

// One table lookup per code unit and no branch but the loop's, so that the
// compiler can keep it tight.
unsigned featuresOf(std::u16string_view text) {
    unsigned seen = 0;
    bool blankBefore = false;
    for (const char16_t unit : text) {
        const bool blank = unit == u' ';
        seen |= (unit < 128 ? kFeatureOf[unit] : 0u) | (blank && blankBefore ? kDoubleBlank : 0u);
        blankBefore = blank;
    }
    return seen;
}

}  // namespace

void checkPair(std::u16string_view source, std::u16string_view translation, Findings& out) {
    if (checkEmpty(source, translation, out)) return;
    const unsigned inTranslation = featuresOf(translation);
    const unsigned either = featuresOf(source) | inTranslation;
    if (either & kPercent) checkPrintf(source, translation, out);
    if (either & kBrace) checkBraces(source, translation, out);
    if (either & kBracket) checkMarkup(source, translation, out);
    checkNewlineEnds(source, translation, out);
    if (either & kLineBreak) checkNewlines(source, translation, out);
    checkBlanks(source, translation, out);
    checkUnchanged(source, translation, out);
    checkLength(source, translation, out);
    if (inTranslation & kDoubleBlank) checkDoubleBlank(source, translation, out);
}

}  // namespace check
