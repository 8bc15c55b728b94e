// Empty, unchanged and length rules; see TextRules.h.
#include "check/TextRules.h"

#include <string>

#include "check/CodePoints.h"

namespace check {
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

bool hasLetter(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (isLetterLike(nextCodePoint(text, i))) return true;
    }
    return false;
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
    if (source == translation && hasLetter(source)) {
        out.push_back({Rule::Unchanged, "the translation is the same as the source"});
    }
}

void checkLength(std::u16string_view source, std::u16string_view translation, Findings& out) {
    // An empty source has no length to compare with. Then cheap bounds:
    // code points are at most code units and at least half of them.
    if (source.empty() || 2 * translation.size() <= 5 * (source.size() / 2)) return;
    const std::size_t sourceLength = countCodePoints(source);
    const std::size_t translationLength = countCodePoints(translation);
    const bool tooLong =
        translationLength > 3 * sourceLength || (2 * translationLength > 5 * sourceLength && translationLength > 60);
    if (tooLong) {
        out.push_back({Rule::Length, "the translation has " + std::to_string(translationLength) +
                                         " characters, the source " + std::to_string(sourceLength)});
    }
}

}  // namespace check
