// The markup rule; what counts as a tag is in MarkupRule.h.
#include "vellicord/modes/check/MarkupRule.h"

#include <algorithm>
#include <optional>
#include <string>

#include "vellicord/modes/check/CodePoints.h"
#include "vellicord/modes/check/MessageText.h"

namespace vellicord::check {
namespace {

// If the attribute scan reaches 200 units past the bracket without a closer, the whole piece is
// text.
constexpr std::size_t kMaxTagLength = 200;

bool isNameUnit(char16_t unit) {
    return isAsciiLetter(unit) || (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'-' || unit == u'.';
}

// Line breaks count as blanks here, so a tag's attributes may begin on a new line.
bool isBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r';
}

// The tag form at the bracket at start, if one stands there.
std::optional<MarkupTag> readTag(std::u16string_view text, std::size_t start) {
    MarkupTag tag;
    tag.square = text[start] == u'[';
    const char16_t closer = tag.square ? u']' : u'>';
    // The attribute scan stops at a new bracket of the same kind. In "<a x <b>" the form at 0 then
    // fails, and the search goes on to find "<b>".
    const char16_t opener = text[start];
    std::size_t at = start + 1;
    if (at < text.size() && text[at] == u'/') {
        tag.role = TagRole::Close;
        ++at;
    }
    const std::size_t nameStart = at;
    // The name must begin with an ASCII letter, so "a < b" and "<3" are text.
    if (at >= text.size() || !isAsciiLetter(text[at])) return std::nullopt;
    while (at < text.size() && isNameUnit(text[at])) ++at;
    tag.name = text.substr(nameStart, at - nameStart);
    if (at < text.size() && text[at] != closer) {
        // Attributes ("<a href=...>", "<color=red>", "[url=...]"); a closing
        // tag has none.
        if (tag.role == TagRole::Close || !(isBlank(text[at]) || text[at] == u'=' || text[at] == u'/')) {
            return std::nullopt;
        }
        while (at < text.size() && text[at] != closer && text[at] != opener && at - start < kMaxTagLength) ++at;
    }
    // With no closer in reach, the piece is text.
    if (at >= text.size() || text[at] != closer) return std::nullopt;
    // Only angle tags self-close. Both "<br/>" and "<img src=x />" end in '/' before the '>'.
    if (!tag.square && text[at - 1] == u'/' && tag.role == TagRole::Open) tag.role = TagRole::SelfClosed;
    tag.written = text.substr(start, at + 1 - start);
    return tag;
}

bool sameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded. Tag names cannot hold other letters anyway.
        const auto lower = [](char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool isEmptyElement(const MarkupTag& tag) {
    if (tag.square) return false;
    // These names count only in angle brackets: "[br]" is no empty element.
    for (const std::u16string_view name : {u"br", u"hr", u"img"}) {
        if (sameName(tag.name, name)) return true;
    }
    return false;
}

bool sameKind(const MarkupTag& a, const MarkupTag& b) {
    return a.square == b.square && sameName(a.name, b.name);
}

bool has(const std::vector<MarkupTag>& tags, const MarkupTag& kind, TagRole role) {
    return std::any_of(tags.begin(), tags.end(),
                       [&](const MarkupTag& other) { return other.role == role && sameKind(other, kind); });
}

// Whether the tags of either text show that this name is markup.
bool isMarkupName(const MarkupTag& tag, const std::vector<MarkupTag>& source,
                  const std::vector<MarkupTag>& translation) {
    if (isEmptyElement(tag)) return true;
    for (const std::vector<MarkupTag>* tags : {&source, &translation}) {
        // A square name needs both "[x]" and "[/x]" in the same text. An angle name needs "</x>"
        // or "<x/>". Either text may supply the evidence. With a source "<b>x</b>", the
        // translation's bare "<b>" is markup too.
        if (tag.square ? has(*tags, tag, TagRole::Open) && has(*tags, tag, TagRole::Close)
                       : has(*tags, tag, TagRole::Close) || has(*tags, tag, TagRole::SelfClosed)) {
            return true;
        }
    }
    return false;
}

// An empty element counts the same written "<br>" or "<br/>".
TagRole effectiveRole(const MarkupTag& tag) {
    // This is why "<br>" matches "<br/>" on the other side. It is also why "<br>" never waits for
    // a close in nestingProblem.
    return isEmptyElement(tag) && tag.role == TagRole::Open ? TagRole::SelfClosed : tag.role;
}

bool sameTag(const MarkupTag& a, const MarkupTag& b) {
    return sameKind(a, b) && effectiveRole(a) == effectiveRole(b);
}

std::vector<MarkupTag> markupOnly(const std::vector<MarkupTag>& tags, const std::vector<MarkupTag>& source,
                                  const std::vector<MarkupTag>& translation) {
    std::vector<MarkupTag> kept;
    for (const MarkupTag& tag : tags) {
        if (isMarkupName(tag, source, translation)) kept.push_back(tag);
    }
    return kept;
}

// The first place where the tags do not nest, as a message; empty when
// they do.
std::string nestingProblem(const std::vector<MarkupTag>& tags) {
    // This is a stack of pointers into tags, holding the tags still open, innermost last.
    std::vector<const MarkupTag*> open;
    for (const MarkupTag& tag : tags) {
        const TagRole role = effectiveRole(tag);
        if (role == TagRole::Open) {
            open.push_back(&tag);
        } else if (role == TagRole::Close) {
            if (open.empty()) return "the translation's tag " + quoted(tag.written) + " closes no open tag";
            // A close must match the innermost open tag. In "<b><i></b></i>" the finding is that
            // "</b>" closes "<i>".
            if (!sameKind(*open.back(), tag)) {
                return "the translation's tag " + quoted(tag.written) + " closes " + quoted(open.back()->written);
            }
            open.pop_back();
        }
    }
    // Of several unclosed tags, the innermost is named.
    if (!open.empty()) return "the translation's tag " + quoted(open.back()->written) + " is never closed";
    return {};
}

}  // namespace

std::vector<MarkupTag> findTagForms(std::u16string_view text) {
    std::vector<MarkupTag> found;
    for (std::size_t at = text.find_first_of(u"<["); at != std::u16string_view::npos;
         at = text.find_first_of(u"<[", at)) {
        if (auto tag = readTag(text, at)) {
            found.push_back(*tag);
            // Skipping the whole tag keeps brackets inside its attributes from being read as new
            // forms.
            at += tag->written.size();
        } else {
            ++at;
        }
    }
    return found;
}

void checkMarkup(std::u16string_view source, std::u16string_view translation, Findings& out) {
    const std::vector<MarkupTag> sourceForms = findTagForms(source);
    const std::vector<MarkupTag> translationForms = findTagForms(translation);
    // When neither text has a tag form, there is nothing to pair or nest.
    if (sourceForms.empty() && translationForms.empty()) return;
    const std::vector<MarkupTag> sourceTags = markupOnly(sourceForms, sourceForms, translationForms);
    const std::vector<MarkupTag> translationTags = markupOnly(translationForms, sourceForms, translationForms);

    // Pairing works as in the brace rule: each translation tag answers one source tag. The names
    // and roles must agree, and attributes may differ, so "<color=red>" matches "<color=#f00>".
    std::vector<bool> taken(translationTags.size());
    bool differ = false;
    for (const MarkupTag& wanted : sourceTags) {
        bool found = false;
        for (std::size_t k = 0; k < translationTags.size() && !found; ++k) {
            if (!taken[k] && sameTag(translationTags[k], wanted)) taken[k] = found = true;
        }
        if (!found) {
            out.push_back({Rule::Markup, "the translation lacks the tag " + quoted(wanted.written)});
            differ = true;
        }
    }
    for (std::size_t k = 0; k < translationTags.size(); ++k) {
        if (!taken[k]) {
            out.push_back({Rule::Markup, "the translation has the tag " + quoted(translationTags[k].written) +
                                             " that the source lacks"});
            differ = true;
        }
    }
    // With the same tags on both sides, only their order can be wrong; a
    // source that does not nest itself cannot be held against the
    // translation.
    if (!differ && nestingProblem(sourceTags).empty()) {
        if (std::string problem = nestingProblem(translationTags); !problem.empty()) {
            out.push_back({Rule::Markup, std::move(problem)});
        }
    }
}

}  // namespace vellicord::check
