// plainData from a text, as setStringTable writes it: 2 bytes per code unit,
// low byte first.
#pragma once

#include <string>

#include "vellicord/huf/container/MemoryStream.h"

namespace testing_support {

inline void setPlain(vellicord::huf::MemoryStream& plain, std::u16string_view text) {
    plain.clear();
    for (const char16_t unit : text) {
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(unit), static_cast<std::uint8_t>(unit >> 8)};
        plain.write(bytes, 2);
    }
}

}  // namespace testing_support
