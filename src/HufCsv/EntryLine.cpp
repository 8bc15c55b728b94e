// The id is formatted by hand, two digits at a time from the right into a
// field of blanks: a million calls of a printf-style formatter would take
// longer than the texts themselves.
#include "vellicord/HufCsv/EntryLine.h"

#include <array>
#include <cstring>

namespace vellicord::HufCsv {
namespace {

// "00" "01" ... "99"
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

}  // namespace

char* writeIdField(char* out, std::uint32_t id) {
    std::memset(out, ' ', kIdWidth);
    char* digits = out + kIdWidth;
    while (id >= 100) {
        digits -= 2;
        std::memcpy(digits, &kDigitPairs[2 * (id % 100)], 2);
        id /= 100;
    }
    if (id >= 10) {
        digits -= 2;
        std::memcpy(digits, &kDigitPairs[2 * id], 2);
    } else {
        *--digits = static_cast<char>('0' + id);
    }
    out[kIdWidth] = ';';
    return out + kIdFieldSize;
}

char* writeEntryLine(char* out, std::uint32_t id, std::u16string_view text) {
    out = writeEscapedText(writeIdField(out, id), text);
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

}  // namespace vellicord::HufCsv
