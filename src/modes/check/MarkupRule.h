// Markup tags: a lost or unbalanced tag breaks the game's rich text (Unity's
// "<color=red>...</color>", HTML's "<b>", BBCode's "[b]...[/b]"). Tags are
// "<name ...>", "</name>", "<name/>" and "[name]", "[name=...]", "[/name]".
//
// Angle brackets and square brackets also stand in plain text ("a < b",
// "Usage: copy <file>", "<https://...>", "[OPTION]...", "Target[/prefix]"),
// and calling those tags would bury the real findings. So an angle
// bracket name is taken as markup only when one of the two texts closes it
// ("</name>") or writes it self-closed ("<name/>"), or it is one of HTML's
// empty elements (br, hr, img); a square bracket name only when one of the
// texts has it both opened and closed ("[b]...[/b]"). Every other "<file>"
// or "[OPTION]" is text. Names compare without regard to case, and a tag's
// attributes (a link's address, a translated title) may differ.
#pragma once

#include <string_view>
#include <vector>

#include "vellicord/modes/check/Finding.h"

namespace vellicord::check {

enum class TagRole { Open, Close, SelfClosed };

struct MarkupTag {
    std::u16string_view written;  // "<color=red>"
    std::u16string_view name;     // "color"
    TagRole role = TagRole::Open;
    bool square = false;  // "[b]" rather than "<b>"
};

// Every piece of the text that has a tag's form, markup or not.
std::vector<MarkupTag> findTagForms(std::u16string_view text);

void checkMarkup(std::u16string_view source, std::u16string_view translation, Findings& out);

}  // namespace vellicord::check
