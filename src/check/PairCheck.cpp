// Most pairs hold no '%', brace or bracket at all; one pass over each text
// notes which characters are there, and a rule whose characters neither
// text holds is never run, which keeps a check of a large table close to
// the time it takes to read it.
#include "check/PairCheck.h"

#include "check/BraceRule.h"
#include "check/LayoutRules.h"
#include "check/MarkupRule.h"
#include "check/PrintfRule.h"
#include "check/TextRules.h"

namespace check {
namespace {

struct Features {
    bool percent = false;
    bool brace = false;
    bool bracket = false;
    bool lineBreak = false;
};

Features featuresOf(std::u16string_view text) {
    unsigned seen = 0;
    for (const char16_t unit : text) {
        switch (unit) {
            case u'%':
                seen |= 1;
                break;
            case u'{':
            case u'}':
                seen |= 2;
                break;
            case u'<':
            case u'[':
                seen |= 4;
                break;
            case u'\n':
            case u'\r':
                seen |= 8;
                break;
            default:
                break;
        }
    }
    return {(seen & 1) != 0, (seen & 2) != 0, (seen & 4) != 0, (seen & 8) != 0};
}

}  // namespace

void checkPair(std::u16string_view source, std::u16string_view translation, Findings& out) {
    if (checkEmpty(source, translation, out)) return;
    const Features inSource = featuresOf(source);
    const Features inTranslation = featuresOf(translation);
    if (inSource.percent || inTranslation.percent) checkPrintf(source, translation, out);
    if (inSource.brace || inTranslation.brace) checkBraces(source, translation, out);
    if (inSource.bracket || inTranslation.bracket) checkMarkup(source, translation, out);
    checkNewlineEnds(source, translation, out);
    if (inSource.lineBreak || inTranslation.lineBreak) checkNewlines(source, translation, out);
    checkBlanks(source, translation, out);
    checkUnchanged(source, translation, out);
    checkLength(source, translation, out);
    checkDoubleBlank(source, translation, out);
}

}  // namespace check
