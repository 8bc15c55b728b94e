// The zip container's record signatures and fixed sizes, as both the
// workbook's writer and its reader use them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellicord::xlsx::zip {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint32_t kZip64End = 0x06064b50;
// The fixed parts of the local header, the central directory's record and
// the end record, before their names and fields of varying length.
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

}  // namespace vellicord::xlsx::zip
