// -chars: the characters a table's texts use, as the list a bitmap font
// generator takes, so that a font for a new script gets every glyph its
// texts need instead of the ones a translator guessed. Each distinct code
// point once (a surrogate pair is one), in code point order, in UTF-8
// without a byte-order mark, in lines of at most 64 characters ended by LF.
// Controls (Unicode category Cc) and characters with Unicode's White_Space
// property are left out: a font draws no glyph for them. So are unpaired
// surrogates, which UTF-8 cannot write and no font can draw; they are
// counted, so that the summary can say so.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "vellicord/huf/memory/WideStringArray.h"
#include "vellicord/input/TableInput.h"

namespace vellicord::check {

struct CharacterList {
    std::vector<char32_t> characters;  // in code point order
    std::size_t unpairedSurrogates = 0;
};

CharacterList listCharacters(const huf::WideStringArray& texts);

// The same for every text of a table, read on several threads; fails with
// the failure of its first bad entry (TableInput::textOf).
CharacterList listCharacters(const input::TableInput& table);

// The file's content.
std::string formatCharacterList(const CharacterList& list);

// Writes the content to fileName, replacing it whole or not at all.
void writeCharacterList(const CharacterList& list, const std::string& fileName);

// "Done, 12034 strings processed: 152 characters, 61 of them outside ASCII"
std::string charactersSummary(std::size_t strings, const CharacterList& list);

}  // namespace vellicord::check
