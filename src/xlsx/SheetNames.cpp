/*
 * Checks and builds sheet names by counting UTF-16 code units of UTF-8 text, decoded with
 * text::readUtf8. Each byte that does not decode becomes a marker that counts as one unit and
 * always counts as forbidden. KeptSheetNames::take keeps a name only when it is valid, is not one
 * of the writer's own names and its folded form is still free. Otherwise it makes the name valid
 * and shortens it to leave room for a numbered " (kept)" suffix.
 */
#include "vellicord/xlsx/SheetNames.h"

#include "vellicord/base/Utf8Form.h"

namespace vellicord::xlsx {

namespace {

// Counted in UTF-16 code units.
constexpr std::size_t kNameLimit = 31;

// A character no sheet name may hold; a lone surrogate and U+FFFE/U+FFFF,
// which XML cannot carry, among them.
bool forbidden(char32_t c) {
    return c < 0x20 || c == U':' || c == U'\\' || c == U'/' || c == U'?' || c == U'*' || c == U'[' || c == U']' ||
           (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF;
}

// The characters of a name; bytes that are not UTF-8 as 0xFFFFFFFF each.
constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

std::u32string charactersOf(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const text::Utf8Character read = text::readUtf8(utf8.substr(i));
        // Length 0 means the bytes are not UTF-8: skip one byte and record one marker for it.
        out.push_back(read.length > 0 ? read.value : kNotUtf8);
        i += read.length > 0 ? read.length : 1;
    }
    return out;
}

std::size_t unitsOf(char32_t c) {
    // A character above U+FFFF takes a surrogate pair, two units.
    return c >= 0x10000 && c != kNotUtf8 ? 2 : 1;
}

std::string utf8Of(const std::u32string& characters) {
    std::string out;
    for (const char32_t c : characters) {
        char bytes[4];
        out.append(bytes, text::writeUtf8(bytes, c));
    }
    return out;
}

// The name with what no name may hold as underscores, cut to fit limit
// units; "sheet" for none.
std::u32string validBase(std::string_view name, std::size_t limit) {
    std::u32string characters = charactersOf(name);
    std::u32string out;
    std::size_t units = 0;
    for (const char32_t c : characters) {
        // Stops at the first character that does not fit, so a pair is never split. With " (kept)"
        // the limit is 31 - 7 = 24.
        if (units + unitsOf(c) > limit) break;
        units += unitsOf(c);
        out.push_back(c == kNotUtf8 || forbidden(c) ? U'_' : c);
    }
    // The ends are checked after cutting, so an apostrophe brought to the end by the cut is also
    // replaced.
    if (!out.empty() && out.front() == U'\'') out.front() = U'_';
    if (!out.empty() && out.back() == U'\'') out.back() = U'_';
    return out.empty() ? std::u32string(U"sheet") : out;
}

}  // namespace

bool isSheetName(std::string_view name) {
    const std::u32string characters = charactersOf(name);
    std::size_t units = 0;
    for (const char32_t c : characters) {
        if (c == kNotUtf8 || forbidden(c)) return false;
        units += unitsOf(c);
    }
    // The front and back reads are reached only when units is at least 1, so the name is not empty
    // there.
    return units >= 1 && units <= kNameLimit && characters.front() != U'\'' && characters.back() != U'\'' &&
           foldedSheetName(name) != "history";
}

std::string foldedSheetName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        // Only ASCII letters fold, so "Ä" and "ä" stay different names.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
}

bool isOwnSheetName(std::string_view folded) {
    if (folded == "entries" || folded == "removed") return true;
    constexpr std::string_view kStart = "entries (";
    // The size check requires at least one digit: "entries ()" is not one of the writer's names.
    if (folded.size() <= kStart.size() + 1 || folded.substr(0, kStart.size()) != kStart || folded.back() != ')') {
        return false;
    }
    const std::string_view digits = folded.substr(kStart.size(), folded.size() - kStart.size() - 1);
    return digits.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string KeptSheetNames::take(std::string_view name) {
    std::string folded = foldedSheetName(name);
    // Short-circuiting reserves the name only when both checks pass, so a refused name does not
    // block a later candidate.
    if (isSheetName(name) && !isOwnSheetName(folded) && taken_.insert(folded).second) return std::string(name);
    // Counted by the folded original, so a repeated name (in any ASCII case) goes on to " (kept
    // 2)" and onward.
    std::size_t& n = next_[folded];
    for (;;) {
        ++n;
        const std::string suffix = n == 1 ? " (kept)" : " (kept " + std::to_string(n) + ")";
        std::string candidate = utf8Of(validBase(name, kNameLimit - suffix.size())) + suffix;
        // A taken candidate, perhaps a real sheet's name, sends the loop on to the next number.
        if (taken_.insert(foldedSheetName(candidate)).second) return candidate;
    }
}

}  // namespace vellicord::xlsx
