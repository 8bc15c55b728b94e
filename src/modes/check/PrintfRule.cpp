// The printf rule; what it compares and why is in PrintfRule.h.
#include "vellicord/modes/check/PrintfRule.h"

#include <algorithm>
#include <map>
#include <optional>

#include "vellicord/modes/check/CodePoints.h"
#include "vellicord/modes/check/FindUnit.h"
#include "vellicord/modes/check/MessageText.h"

namespace vellicord::check {
namespace {

constexpr std::size_t kMaxNameLength = 64;

bool isBlankAfterPercent(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == 0x00A0 || unit == 0x202F;
}

bool isConversion(char16_t unit) {
    return unit < 0x80 && std::u16string_view(u"diouxXeEfFgGaAcCsSpn").find(unit) != std::u16string_view::npos;
}

// A letter right after '%' that neither converts nor begins a length
// modifier: strftime's "%H", a program's own "%P".
bool usesOtherDirectives(std::u16string_view text) {
    for (std::size_t at = findUnit(text, u'%', 0); at != std::u16string_view::npos; at = findUnit(text, u'%', at + 2)) {
        if (at + 1 == text.size()) break;
        const char16_t next = text[at + 1];
        if (isAsciiLetter(next) && !isConversion(next) &&
            std::u16string_view(u"hlLqjzZtI").find(next) == std::u16string_view::npos) {
            return true;
        }
    }
    return false;
}

// Reads the conversion that begins with the '%' at start; nullopt when none
// does. end is set past what was read either way.
class ConversionReader {
public:
    explicit ConversionReader(std::u16string_view text) : text_(text) {}

    std::optional<PrintfPlaceholder> read(std::size_t start, std::size_t& end) {
        at_ = start + 1;
        end = at_;
        if (at_ >= text_.size() || isBlankAfterPercent(text_[at_])) return std::nullopt;
        if (text_[at_] == u'%') {
            end = at_ + 1;
            return std::nullopt;
        }
        PrintfPlaceholder found;
        if (!readName(found) || !readPosition(found)) return std::nullopt;
        bool padding = false;
        for (; peekIn(u"-+#0'"); ++at_) {
            if (text_[at_] == u'-' || text_[at_] == u'0') padding = true;
        }
        // '-' and '0' pad to a width; without one they mean nothing, and the
        // '%' is prose ("%-encoding").
        if (!readNumberOrStar(found) && padding) return std::nullopt;
        if (peekIn(u".")) {
            ++at_;
            readNumberOrStar(found);
        }
        readLengthModifier(found);
        if (at_ >= text_.size() || !isConversion(text_[at_])) return std::nullopt;
        const char16_t letter = text_[at_++];
        found.key.push_back(letter == u'i' ? 'd' : static_cast<char>(letter));
        found.written = text_.substr(start, at_ - start);
        end = at_;
        return found;
    }

private:
    bool peekIn(std::u16string_view units) const {
        return at_ < text_.size() && units.find(text_[at_]) != std::u16string_view::npos;
    }

    bool readName(PrintfPlaceholder& found) {
        if (!peekIn(u"(")) return true;
        const std::size_t close = text_.find(u')', at_);
        if (close == std::u16string_view::npos || close - at_ > kMaxNameLength) return false;
        found.name = text_.substr(at_ + 1, close - at_ - 1);
        at_ = close + 1;
        return true;
    }

    // "%n$": only digits followed by '$' are a position; digits without
    // it are the width, read later.
    bool readPosition(PrintfPlaceholder& found) {
        std::size_t digits = at_;
        unsigned value = 0;
        while (digits < text_.size() && isDigit(text_[digits]) && value < 100000) {
            value = value * 10 + static_cast<unsigned>(text_[digits] - u'0');
            ++digits;
        }
        if (digits > at_ && digits < text_.size() && text_[digits] == u'$') {
            if (value == 0) return false;
            found.position = value;
            at_ = digits + 1;
        }
        return true;
    }

    // A width or precision: digits, or '*' (an argument of its own, which
    // therefore belongs to the key), or "*m$". Returns whether there was one.
    bool readNumberOrStar(PrintfPlaceholder& found) {
        if (peekIn(u"*")) {
            ++at_;
            found.key.push_back('*');
            std::size_t digits = at_;
            while (digits < text_.size() && isDigit(text_[digits])) ++digits;
            if (digits > at_ && digits < text_.size() && text_[digits] == u'$') at_ = digits + 1;
            return true;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
        return at_ > start;
    }

    void readLengthModifier(PrintfPlaceholder& found) {
        for (const std::u16string_view modifier :
             {u"hh", u"ll", u"I64", u"I32", u"h", u"l", u"L", u"q", u"j", u"z", u"Z", u"t", u"I"}) {
            if (text_.substr(at_).starts_with(modifier)) {
                for (const char16_t unit : modifier) found.key.push_back(static_cast<char>(unit));
                at_ += modifier.size();
                return;
            }
        }
    }

    std::u16string_view text_;
    std::size_t at_ = 0;
};

// " (3 times)" after a placeholder that is missing or extra more than once.
std::string times(std::size_t count) {
    return count == 1 ? "" : " (" + std::to_string(count) + " times)";
}

// One finding per distinct written form, in the order they first appear.
void reportEach(const std::vector<const PrintfPlaceholder*>& placeholders, const char* before, const char* after,
                Findings& out) {
    for (std::size_t k = 0; k < placeholders.size(); ++k) {
        const auto same = [&](const PrintfPlaceholder* other) { return other->written == placeholders[k]->written; };
        if (std::any_of(placeholders.begin(), placeholders.begin() + static_cast<std::ptrdiff_t>(k), same)) continue;
        const auto count = static_cast<std::size_t>(std::count_if(placeholders.begin(), placeholders.end(), same));
        out.push_back({Rule::Printf, before + quoted(placeholders[k]->written) + after + times(count)});
    }
}

void lacks(Findings& out, const std::vector<const PrintfPlaceholder*>& missing) {
    reportEach(missing, "the translation lacks the placeholder ", "", out);
}

void adds(Findings& out, const std::vector<const PrintfPlaceholder*>& extra) {
    reportEach(extra, "the translation has the placeholder ", " that the source lacks", out);
}

// Reports every placeholder of one text that the other has no partner
// for, matching by key and an extra identity (the name of a named form).
template <typename Identity>
bool compareAsMultisets(const std::vector<const PrintfPlaceholder*>& source,
                        const std::vector<const PrintfPlaceholder*>& translation, Identity identity, Findings& out) {
    std::vector<bool> taken(translation.size());
    std::vector<const PrintfPlaceholder*> missing;
    for (const PrintfPlaceholder* wanted : source) {
        bool found = false;
        for (std::size_t k = 0; k < translation.size() && !found; ++k) {
            if (!taken[k] && translation[k]->key == wanted->key && identity(*translation[k]) == identity(*wanted)) {
                taken[k] = found = true;
            }
        }
        if (!found) missing.push_back(wanted);
    }
    std::vector<const PrintfPlaceholder*> extra;
    for (std::size_t k = 0; k < translation.size(); ++k) {
        if (!taken[k]) extra.push_back(translation[k]);
    }
    lacks(out, missing);
    adds(out, extra);
    return !missing.empty() || !extra.empty();
}

// Argument position -> the first placeholder that uses it; plain forms take
// the positions 1, 2, ... in their order.
std::map<unsigned, const PrintfPlaceholder*> byPosition(const std::vector<const PrintfPlaceholder*>& placeholders) {
    std::map<unsigned, const PrintfPlaceholder*> positions;
    unsigned next = 1;
    for (const PrintfPlaceholder* placeholder : placeholders) {
        const unsigned position = placeholder->position != 0 ? placeholder->position : next++;
        positions.try_emplace(position, placeholder);
    }
    return positions;
}

void compareByPosition(const std::vector<const PrintfPlaceholder*>& source,
                       const std::vector<const PrintfPlaceholder*>& translation, Findings& out) {
    const auto sourcePositions = byPosition(source);
    const auto translationPositions = byPosition(translation);
    for (const auto& [position, wanted] : sourcePositions) {
        const auto partner = translationPositions.find(position);
        if (partner == translationPositions.end()) {
            lacks(out, {wanted});
        } else if (partner->second->key != wanted->key) {
            out.push_back({Rule::Printf, "the translation has " + quoted(partner->second->written) + " for argument " +
                                             std::to_string(position) + " where the source has " +
                                             quoted(wanted->written)});
        }
    }
    for (const auto& [position, extra] : translationPositions) {
        if (!sourcePositions.contains(position)) adds(out, {extra});
    }
}

// With the same placeholders in both texts, printf still hands the
// arguments out in turn: a reordered plain form reads the wrong one.
void compareOrder(const std::vector<const PrintfPlaceholder*>& source,
                  const std::vector<const PrintfPlaceholder*>& translation, Findings& out) {
    for (std::size_t k = 0; k < source.size(); ++k) {
        if (source[k]->key != translation[k]->key) {
            out.push_back({Rule::Printf, "the translation has " + quoted(translation[k]->written) +
                                             " where the source has " + quoted(source[k]->written) +
                                             "; to reorder the placeholders, number them (\"%1$s\", \"%2$d\")"});
            return;
        }
    }
}

struct Split {
    std::vector<const PrintfPlaceholder*> named;
    std::vector<const PrintfPlaceholder*> unnamed;
    bool numbered = false;
};

Split split(const std::vector<PrintfPlaceholder>& placeholders) {
    Split parts;
    for (const PrintfPlaceholder& placeholder : placeholders) {
        (placeholder.name.empty() ? parts.unnamed : parts.named).push_back(&placeholder);
        parts.numbered = parts.numbered || placeholder.position != 0;
    }
    return parts;
}

}  // namespace

std::vector<PrintfPlaceholder> findPrintfPlaceholders(std::u16string_view text) {
    std::vector<PrintfPlaceholder> found;
    ConversionReader reader(text);
    for (std::size_t at = findUnit(text, u'%', 0); at != std::u16string_view::npos; at = findUnit(text, u'%', at)) {
        if (auto placeholder = reader.read(at, at)) found.push_back(std::move(*placeholder));
    }
    return found;
}

void checkPrintf(std::u16string_view source, std::u16string_view translation, Findings& out) {
    if (usesOtherDirectives(source)) return;
    const std::vector<PrintfPlaceholder> sourceFound = findPrintfPlaceholders(source);
    const std::vector<PrintfPlaceholder> translationFound = findPrintfPlaceholders(translation);
    // Most translations keep the source's placeholders as they are, in
    // their order: nothing any comparison below could report.
    const auto same = [](const PrintfPlaceholder& a, const PrintfPlaceholder& b) {
        return a.key == b.key && a.position == b.position && a.name == b.name;
    };
    if (std::equal(sourceFound.begin(), sourceFound.end(), translationFound.begin(), translationFound.end(), same)) {
        return;
    }
    const Split sourceParts = split(sourceFound);
    const Split translationParts = split(translationFound);
    compareAsMultisets(
        sourceParts.named, translationParts.named,
        [](const PrintfPlaceholder& placeholder) { return placeholder.name; }, out);
    if (sourceParts.numbered || translationParts.numbered) {
        compareByPosition(sourceParts.unnamed, translationParts.unnamed, out);
    } else if (!compareAsMultisets(
                   sourceParts.unnamed, translationParts.unnamed, [](const PrintfPlaceholder&) { return 0; }, out)) {
        compareOrder(sourceParts.unnamed, translationParts.unnamed, out);
    }
}

}  // namespace vellicord::check
