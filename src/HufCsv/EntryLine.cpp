// The id is formatted by hand: a million calls of a printf-style formatter
// would take longer than the texts themselves.
#include "HufCsv/EntryLine.h"

namespace HufCsv {

char* writeIdField(char* out, std::uint32_t id) {
    char digits[10];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + id % 10);
        id /= 10;
    } while (id != 0);
    for (std::size_t k = count; k < 12; ++k) *out++ = ' ';
    while (count > 0) *out++ = digits[--count];
    *out++ = ';';
    return out;
}

char* writeEntryLine(char* out, std::uint32_t id, std::u16string_view text) {
    out = writeEscapedText(writeIdField(out, id), text);
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

}  // namespace HufCsv
