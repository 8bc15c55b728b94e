// Whether a packed table reads back with its texts as they were packed. Only
// the last text can differ: when the table is too small for the spare bits
// at the end of its packed stream to be hidden (SpareBits.h), they decode
// into more characters at its end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vellicord/huf/HufFile.h"

namespace vellicord::huf {

struct LastTextChange {
    std::uint32_t id = 0;
    // The text as a reader decodes it: the packed text and more after it.
    std::u16string readBack;
    // Why the spare bits could not be hidden: every code is one bit long
    // (the texts use two characters in all); otherwise too few entries.
    bool oneBitCodes = false;
};

// For a table just packed (setStringTable), before or after it is saved.
std::optional<LastTextChange> lastTextChange(const THufFile& packed);

}  // namespace vellicord::huf
