// One bit per code point marks what the texts use: a table of any size is
// one pass over its code units, and the marks read out in code point order.
#include "check/CharacterList.h"

#include <algorithm>
#include <vector>

#include "check/CodePoints.h"
#include "platform/FileSystem.h"

namespace check {
namespace {

// One past U+10FFFF, so one mark exists for every code point.
constexpr std::size_t kCodePoints = 0x110000;
// Characters per output line of formatCharacterList.
constexpr std::size_t kPerLine = 64;

// Unicode's White_Space property.
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Unicode's general category Cc.
bool isControl(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

CharacterList listCharacters(const huf::WideStringArray& texts) {
    // A bool vector packs one bit per entry, about 136 KB for every code point, whatever the
    // number of texts.
    std::vector<bool> used(kCodePoints);
    for (const std::u16string_view text : texts) {
        // nextCodePoint moves i past the unit or pair it read; a repeated character sets the same
        // bit again, so repeats never lengthen the list.
        for (std::size_t i = 0; i < text.size();) used[nextCodePoint(text, i)] = true;
    }
    CharacterList list;
    // Reading the marks by index gives ascending code points without a sort; control and
    // white-space characters are dropped so only visible ones are listed.
    for (char32_t c = 0; c < kCodePoints; ++c) {
        if (!used[c] || isControl(c) || isWhiteSpace(c)) continue;
        // A mark in the surrogate range can come only from a lone surrogate unit, which is counted
        // instead of listed.
        if (c >= 0xD800 && c <= 0xDFFF) {
            ++list.unpairedSurrogates;
        } else {
            list.characters.push_back(c);
        }
    }
    return list;
}

std::string formatCharacterList(const CharacterList& list) {
    std::string out;
    for (std::size_t i = 0; i < list.characters.size(); ++i) {
        appendUtf8(out, list.characters[i]);
        // A newline follows every 64th character and the last one, so 130 characters give lines of
        // 64, 64 and 2; an empty list gives an empty string.
        if ((i + 1) % kPerLine == 0 || i + 1 == list.characters.size()) out += '\n';
    }
    return out;
}

void writeCharacterList(const CharacterList& list, const std::string& fileName) {
    const std::string content = formatCharacterList(list);
    platform::ReplacementFile file(fileName);
    file.write({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
    file.commit();
}

std::string charactersSummary(std::size_t strings, const CharacterList& list) {
    // Control and white-space characters were already left out, so this counts only listed
    // characters beyond ASCII.
    const auto outsideAscii =
        std::count_if(list.characters.begin(), list.characters.end(), [](char32_t c) { return c >= 0x80; });
    std::string summary = "Done, " + std::to_string(strings) +
                          " strings processed: " + std::to_string(list.characters.size()) + " characters, " +
                          std::to_string(outsideAscii) + " of them outside ASCII";
    if (list.unpairedSurrogates > 0) {
        summary += "; " + std::to_string(list.unpairedSurrogates) + " unpaired surrogates left out";
    }
    return summary;
}

}  // namespace check
