// Empty, unchanged and length rules; see TextRules.h.
#include "vellicord/modes/check/TextRules.h"

#include <string>

#include "vellicord/modes/check/CodePoints.h"

namespace vellicord::check {
namespace {

// Letters without a table of Unicode's categories: ASCII letters, and every
// code point beyond ASCII outside the blocks of punctuation, symbols,
// arrows, shapes, private use and emoji. Close enough to tell a word from
// "%d / %d" or "-->".
bool isLetterLike(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;
    if (c >= 0x3000 && c <= 0x303F) return false;
    if (c >= 0xD800 && c <= 0xF8FF) return false;
    if (c >= 0xFE30 && c <= 0xFE4F) return false;
    if (c >= 0xFF00 && c <= 0xFF20) return false;
    if (c >= 0x1F000) return false;
    return true;
}

enum class LetterCase { Upper, Lower, None };

// Case in the scripts that have it (Latin, Greek, Cyrillic, Armenian);
// the alphabets of Latin Extended-A alternate capital and small letter.
LetterCase caseOf(char32_t c) {
    if (c < 0x80) return c <= U'Z' ? LetterCase::Upper : LetterCase::Lower;
    if (c < 0x100) return c <= 0xDE ? LetterCase::Upper : LetterCase::Lower;
    if (c < 0x180) return c % 2 == 0 ? LetterCase::Upper : LetterCase::Lower;
    if (c < 0x370) return LetterCase::Lower;
    if (c < 0x3D0) return c <= 0x3AB ? LetterCase::Upper : LetterCase::Lower;
    if (c < 0x400) return LetterCase::Lower;
    if (c < 0x530) return c <= 0x42F || (c >= 0x460 && c % 2 == 0) ? LetterCase::Upper : LetterCase::Lower;
    if (c < 0x590) return c <= 0x556 ? LetterCase::Upper : LetterCase::Lower;
    return LetterCase::None;
}

bool isCodeUnit(char32_t c) {
    return (c >= U'0' && c <= U'9') || c == U'_';
}

// Prose as checkUnchanged means it. Words are runs of letters; a run with
// digits or '_' in it is a code ("400mm", "type_name"), and counts for
// nothing. Names hold short words in lower case too, their particles
// ("Zamboanga del Sur", "Cerklje na Gorenjskem"), but seldom two of them or
// a longer one.
bool isProse(std::u16string_view text) {
    std::size_t words = 0;
    std::size_t lowerWords = 0;
    bool longLowerWord = false;
    std::size_t letters = 0;
    bool code = false;
    LetterCase runCase = LetterCase::None;
    const auto endRun = [&] {
        if (letters > 0 && !code) {
            ++words;
            if (runCase == LetterCase::Lower && letters >= 2) ++lowerWords;
            if (runCase == LetterCase::Lower && letters >= 4) longLowerWord = true;
            // A script without case mostly has no blanks between its words
            // either: a run of two of its letters is prose enough.
            if (runCase == LetterCase::None && letters >= 2) {
                words += 2;
                longLowerWord = true;
            }
        }
        letters = 0;
        code = false;
    };
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        if (isCodeUnit(c)) {
            code = true;
        } else if (!isLetterLike(c)) {
            endRun();
        } else if (letters++ == 0) {
            runCase = caseOf(c);
        }
    }
    endRun();
    return words >= 2 && (longLowerWord || lowerWords >= 2);
}

std::size_t countCodePoints(std::u16string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) nextCodePoint(text, i);
    return count;
}

}  // namespace

bool checkEmpty(std::u16string_view source, std::u16string_view translation, Findings& out) {
    if (source.empty() || !translation.empty()) return false;
    out.push_back({Rule::Empty, "the translation is empty"});
    return true;
}

void checkUnchanged(std::u16string_view source, std::u16string_view translation, Findings& out) {
    if (source == translation && isProse(source)) {
        out.push_back({Rule::Unchanged, "the translation is the same as the source"});
    }
}

void checkLength(std::u16string_view source, std::u16string_view translation, Findings& out) {
    // An empty source has no length to compare with. Then cheap bounds:
    // code points are at most code units and at least half of them.
    if (source.empty() || 2 * translation.size() <= 5 * (source.size() / 2)) return;
    const std::size_t sourceLength = countCodePoints(source);
    const std::size_t translationLength = countCodePoints(translation);
    const bool tooLong = (translationLength > 3 * sourceLength ||
                          (2 * translationLength > 5 * sourceLength && translationLength > 60)) &&
                         translationLength >= sourceLength + 20;
    if (tooLong) {
        out.push_back({Rule::Length, "the translation has " + std::to_string(translationLength) +
                                         " characters, the source " + std::to_string(sourceLength)});
    }
}

}  // namespace vellicord::check
