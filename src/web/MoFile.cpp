#include "web/MoFile.h"

#include <algorithm>

namespace vellicord::web {

bool isMoFile(std::span<const std::uint8_t> head) {
    // 0x950412de in the byte order of the machine that wrote the file.
    constexpr std::uint8_t kLittleEndian[] = {0xde, 0x12, 0x04, 0x95};
    constexpr std::uint8_t kBigEndian[] = {0x95, 0x04, 0x12, 0xde};
    if (head.size() < 4) return false;
    const auto magic = head.first(4);
    return std::equal(magic.begin(), magic.end(), kLittleEndian) || std::equal(magic.begin(), magic.end(), kBigEndian);
}

}  // namespace vellicord::web
