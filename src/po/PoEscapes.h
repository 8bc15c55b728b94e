// The backslash escapes of a PO string, both ways, from one list: what the
// reader resolves is exactly what the writers put out, as gettext's tools
// write them. (The reader also takes \x and octal escapes, which gettext
// reads but never writes.)
#pragma once

#include <array>
#include <utility>

namespace vellicord::po {

// Each character and the letter after the backslash that stands for it.
inline constexpr std::pair<char, char> kEscapePairs[] = {
    {'\a', 'a'}, {'\b', 'b'}, {'\t', 't'}, {'\n', 'n'}, {'\v', 'v'}, {'\f', 'f'}, {'\r', 'r'}, {'"', '"'}, {'\\', '\\'},
};

// For each byte, the letter of its escape, or 0 where it is written as it is.
inline constexpr std::array<char, 256> kEscapeLetter = [] {
    std::array<char, 256> letters{};
    for (const auto& [character, letter] : kEscapePairs) letters[static_cast<unsigned char>(character)] = letter;
    return letters;
}();

// For each letter after a backslash, the character it stands for, or 0.
inline constexpr std::array<char, 256> kEscapedCharacter = [] {
    std::array<char, 256> characters{};
    for (const auto& [character, letter] : kEscapePairs) characters[static_cast<unsigned char>(letter)] = character;
    return characters;
}();

}  // namespace vellicord::po
