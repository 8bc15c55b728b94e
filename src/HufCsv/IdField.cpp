// Id conversion by hand rather than through strtoll: the text table takes
// exactly these forms ("$", "x" and "0x" prefixes after an optional sign, at
// most 16 significant hex digits, decimal within the 64-bit range), with no
// locale, no inner blanks and nothing else the C library would let through.
#include "vellicord/HufCsv/IdField.h"

namespace vellicord::HufCsv {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Sixteen significant digits at most; leading zeros do not count.
std::optional<std::uint64_t> parseHexDigits(std::string_view digits) {
    std::uint64_t value = 0;
    int significant = 0;
    for (const char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0) return std::nullopt;
        if (significant > 0 || digit != 0) ++significant;
        if (significant > 16) return std::nullopt;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return value;
}

// The magnitude of a decimal number, up to 2^63 (the size of INT64_MIN).
std::optional<std::uint64_t> parseDecimalDigits(std::string_view digits) {
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (kLimit - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

std::string_view trimIdField(std::string_view field) {
    while (!field.empty() && static_cast<unsigned char>(field.front()) <= 0x20) field.remove_prefix(1);
    while (!field.empty() && static_cast<unsigned char>(field.back()) <= 0x20) field.remove_suffix(1);
    return field;
}

std::optional<std::uint32_t> parseId(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool hex = false;
    if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
        hex = true;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;

    std::uint64_t magnitude = 0;
    if (hex) {
        const auto value = parseHexDigits(text);
        if (!value) return std::nullopt;
        magnitude = *value;
    } else {
        const auto value = parseDecimalDigits(text);
        if (!value) return std::nullopt;
        // 2^63 is in range only as a negative number.
        if (!negative && *value == (std::uint64_t{1} << 63)) return std::nullopt;
        magnitude = *value;
    }
    const std::uint64_t value = negative ? std::uint64_t{0} - magnitude : magnitude;
    return static_cast<std::uint32_t>(value);
}

bool readsAsEntry(std::string_view line) {
    const std::size_t semicolon = line.find(';');
    return semicolon != std::string_view::npos && parseId(trimIdField(line.substr(0, semicolon))).has_value();
}

std::optional<std::string> firstLineAsEntry(std::string_view content) {
    if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
    const std::string_view line = content.substr(0, content.find_first_of("\r\n"));
    if (!readsAsEntry(line)) return std::nullopt;
    return std::string(line);
}

}  // namespace vellicord::HufCsv
