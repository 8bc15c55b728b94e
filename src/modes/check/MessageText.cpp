// Quoting for messages; see MessageText.h.
#include "vellicord/modes/check/MessageText.h"

#include "vellicord/modes/check/CodePoints.h"

namespace vellicord::check {
namespace {

// Long enough for any placeholder or tag a game uses.
constexpr std::size_t kMaxQuotedCodePoints = 60;

void appendShown(std::string& out, char32_t codePoint) {
    static const char hexDigits[] = "0123456789ABCDEF";
    switch (codePoint) {
        case U'\n':
            out += "\\n";
            return;
        case U'\r':
            out += "\\r";
            return;
        case U'\t':
            out += "\\t";
            return;
        case U'"':
            out += "\\\"";
            return;
        case U'\\':
            out += "\\\\";
            return;
        default:
            break;
    }
    if (codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        out += "\\u";
        // The shifts 12, 8, 4 and 0 pick the four hex digits, highest first. Every code point that
        // reaches here is below 0x10000.
        for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hexDigits[(codePoint >> shift) & 0xF]);
        return;
    }
    // Anything else, supplementary code points included, goes out as UTF-8.
    appendUtf8(out, codePoint);
}

}  // namespace

std::string quoted(std::u16string_view text) {
    std::string out = "\"";
    std::size_t shown = 0;
    // shown counts code points, not units, so a surrogate pair counts once.
    for (std::size_t i = 0; i < text.size(); ++shown) {
        // A text of exactly 60 code points is shown whole. "..." appears only when more follow.
        if (shown == kMaxQuotedCodePoints) {
            out += "...";
            break;
        }
        appendShown(out, nextCodePoint(text, i));
    }
    out += '"';
    return out;
}

}  // namespace vellicord::check
