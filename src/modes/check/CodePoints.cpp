// UTF-8 writing for messages and character lists.
#include "vellicord/modes/check/CodePoints.h"

#include "vellicord/base/Utf8Form.h"

namespace vellicord::check {

void appendUtf8(std::string& out, char32_t codePoint) {
    char bytes[4];
    // writeUtf8 fills the buffer and returns how many of its bytes to append.
    out.append(bytes, text::writeUtf8(bytes, codePoint));
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    // One byte per unit is exact for ASCII. The string grows for anything wider.
    out.reserve(text.size());
    // nextCodePoint moves i past one unit, or past two for a surrogate pair.
    for (std::size_t i = 0; i < text.size();) appendUtf8(out, nextCodePoint(text, i));
    return out;
}

}  // namespace vellicord::check
