// Most pairs hold no '%', brace or bracket at all; one pass over each text
// notes which characters are there, and a rule whose characters neither
// text holds is never run, which keeps a check of a large table close to
// the time it takes to read it.
#include "vellicord/modes/check/PairCheck.h"

#include <array>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vellicord/modes/check/BraceRule.h"
#include "vellicord/modes/check/LayoutRules.h"
#include "vellicord/modes/check/MarkupRule.h"
#include "vellicord/modes/check/PrintfRule.h"
#include "vellicord/modes/check/TextRules.h"

namespace vellicord::check {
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

#if defined(__SSE2__)
__m128i equal(__m128i units, char16_t value) {
    return _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(value)));
}

// Eight code units at a time: each feature's matches are gathered in one
// register and looked at once at the end; blanks by their mask, two bits a
// unit, which shifted by one unit finds a blank after a blank.
std::size_t blockFeatures(std::u16string_view text, unsigned& seen, bool& blankBefore) {
    __m128i percent = _mm_setzero_si128();
    __m128i brace = _mm_setzero_si128();
    __m128i bracket = _mm_setzero_si128();
    __m128i lineBreak = _mm_setzero_si128();
    unsigned doubleBlanks = 0;
    unsigned carry = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        percent = _mm_or_si128(percent, equal(units, u'%'));
        brace = _mm_or_si128(brace, _mm_or_si128(equal(units, u'{'), equal(units, u'}')));
        bracket = _mm_or_si128(bracket, _mm_or_si128(equal(units, u'<'), equal(units, u'[')));
        lineBreak = _mm_or_si128(lineBreak, _mm_or_si128(equal(units, u'\n'), equal(units, u'\r')));
        const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(equal(units, u' ')));
        doubleBlanks |= blanks & ((blanks << 2) | carry);
        carry = blanks >> 14;
    }
    const auto any = [](__m128i matches) { return _mm_movemask_epi8(matches) != 0; };
    seen |= (any(percent) ? kPercent : 0u) | (any(brace) ? kBrace : 0u) | (any(bracket) ? kBracket : 0u) |
            (any(lineBreak) ? kLineBreak : 0u) | (doubleBlanks != 0 ? kDoubleBlank : 0u);
    blankBefore = carry != 0;
    return i;
}
#endif

// One table lookup per code unit and no branch but the loop's, so that the
// compiler can keep it tight; where the processor has SSE2, for the few
// units after the last whole block of eight.
unsigned featuresOf(std::u16string_view text) {
    unsigned seen = 0;
    bool blankBefore = false;
    std::size_t i = 0;
#if defined(__SSE2__)
    i = blockFeatures(text, seen, blankBefore);
#endif
    for (; i < text.size(); ++i) {
        const char16_t unit = text[i];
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

}  // namespace vellicord::check
