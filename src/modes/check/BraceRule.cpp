// The brace rule; what counts as a placeholder is in BraceRule.h.
#include "vellicord/modes/check/BraceRule.h"

#include "vellicord/modes/check/CodePoints.h"
#include "vellicord/modes/check/MessageText.h"

namespace vellicord::check {
namespace {

// A ':' may be followed by at most 64 units of format before the closing '}'. The format scan
// stops there, so a stray '{' followed by a colon cannot pull in a long stretch of text.
constexpr std::size_t kMaxFormatLength = 64;

bool isLetter(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || unit == u'_';
}

// An argument is an index or a name, with Python's ".attribute" after it.
bool isArgumentUnit(char16_t unit) {
    // These are digits, ASCII letters, underscore and dot. Anything else, a blank or '#' for
    // instance, ends the argument.
    return isDigit(unit) || isLetter(unit) || unit == u'.';
}

// "${NAME}", "\x{41}", "\N{name}".
bool followsOtherSyntax(std::u16string_view text, std::size_t brace) {
    if (brace == 0) return false;
    const char16_t before = text[brace - 1];
    // The third case is a backslash, one letter and then the brace. In "\x{41}" the brace is at 2,
    // with '\\' at 0 and 'x' at 1.
    return before == u'$' || before == u'\\' || (brace >= 2 && text[brace - 2] == u'\\' && isLetter(before));
}

// The placeholder at the '{' at start, or an empty written form.
BracePlaceholder readPlaceholder(std::u16string_view text, std::size_t start) {
    // An empty written form tells the caller that no placeholder starts here.
    if (followsOtherSyntax(text, start)) return {};
    std::size_t at = start + 1;
    // "{.x}" is text: an attribute needs an argument before it.
    if (at < text.size() && text[at] == u'.') return {};
    while (at < text.size() && isArgumentUnit(text[at])) ++at;
    // The argument may be empty, as in "{}" or "{:N2}". Empty arguments match each other.
    const std::u16string_view argument = text.substr(start + 1, at - start - 1);
    // An alignment needs at least one digit after the comma and an optional '-'. "{0,-8}" passes
    // and "{0,}" does not.
    if (at < text.size() && text[at] == u',') {
        ++at;
        if (at < text.size() && text[at] == u'-') ++at;
        const std::size_t digits = at;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') ++at;
        if (at == digits) return {};
    }
    if (at < text.size() && text[at] == u':') {
        const std::size_t format = at;
        // The format may not hold a brace or a line break, so a placeholder never spans lines.
        while (at < text.size() && at - format <= kMaxFormatLength && text[at] != u'}' && text[at] != u'{' &&
               text[at] != u'\n' && text[at] != u'\r') {
            ++at;
        }
    }
    // Reaching the end, or any unit other than '}', makes it text. In "{a b}" the blank ends the
    // argument, and the blank is not '}'.
    if (at >= text.size() || text[at] != u'}') return {};
    // For "{1:N2}" this yields written "{1:N2}" and argument "1".
    return {text.substr(start, at + 1 - start), argument};
}

}  // namespace

std::vector<BracePlaceholder> findBracePlaceholders(std::u16string_view text) {
    std::vector<BracePlaceholder> found;
    for (std::size_t at = 0; at < text.size();) {
        const char16_t unit = text[at];
        // A doubled brace is skipped as a pair, so "{{0}}" yields nothing: "{{" at 0, then '0',
        // then "}}". A lone '}' is plain text.
        if ((unit == u'{' || unit == u'}') && at + 1 < text.size() && text[at + 1] == unit) {
            at += 2;
        } else if (unit == u'{') {
            const BracePlaceholder placeholder = readPlaceholder(text, at);
            if (placeholder.written.empty()) {
                // Only one unit is passed, so a '{' further on can still start a placeholder. In
                // "{x {0}" the read at 0 fails at the blank, and "{0}" is found at 3.
                ++at;
            } else {
                found.push_back(placeholder);
                // Skipping the whole placeholder keeps its '}' and format from being read again.
                at += placeholder.written.size();
            }
        } else {
            ++at;
        }
    }
    return found;
}

void checkBraces(std::u16string_view source, std::u16string_view translation, Findings& out) {
    const std::vector<BracePlaceholder> sourceFound = findBracePlaceholders(source);
    const std::vector<BracePlaceholder> translationFound = findBracePlaceholders(translation);
    // Each translation placeholder pairs with at most one source placeholder. A source "{0} {0}"
    // against a translation "{0}" reports one lack.
    std::vector<bool> taken(translationFound.size());
    for (const BracePlaceholder& wanted : sourceFound) {
        bool found = false;
        for (std::size_t k = 0; k < translationFound.size() && !found; ++k) {
            // Only arguments compare, so "{1:N2}" matches "{1:F1}", and the order of the
            // placeholders does not matter.
            if (!taken[k] && translationFound[k].argument == wanted.argument) taken[k] = found = true;
        }
        if (!found) out.push_back({Rule::Brace, "the translation lacks the placeholder " + quoted(wanted.written)});
    }
    for (std::size_t k = 0; k < translationFound.size(); ++k) {
        if (!taken[k]) {
            out.push_back({Rule::Brace, "the translation has the placeholder " + quoted(translationFound[k].written) +
                                            " that the source lacks"});
        }
    }
}

}  // namespace vellicord::check
