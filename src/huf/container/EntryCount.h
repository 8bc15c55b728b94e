// The entry count a HUF file's container states, found from its headers
// without reading the file as Open does: for telling a user what a file
// they are about to lose holds, where a damaged file is still worth
// naming and a failure would only be in the way.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vellicord::huf {

// Nothing when the bytes are too short for the count or it is negative.
std::optional<std::uint32_t> statedEntryCount(std::span<const std::uint8_t> file);

}  // namespace vellicord::huf
