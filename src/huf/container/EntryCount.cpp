/*
 * Walks the container's headers at fixed offsets to the stated entry count, and checks each offset
 * against the file's length before it reads there. Offsets are summed in 64 bits, so large node
 * counts or a data size near the int32 limit cannot wrap around.
 */
#include "vellicord/huf/container/EntryCount.h"

#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/container/ByteOrder.h"

namespace vellicord::huf {

std::optional<std::uint32_t> statedEntryCount(std::span<const std::uint8_t> file) {
    // The archive header's node counts follow its magic; the data header's
    // stream size follows its magic and reserved value.
    constexpr std::size_t kNodeCountAt = kFileHeaderSize + 4;
    constexpr std::size_t kNode2CountAt = kFileHeaderSize + 8;
    if (file.size() < kFileHeaderSize + kArchiveHeaderSize) return std::nullopt;
    const std::uint64_t dataHeaderAt = kFileHeaderSize + kArchiveHeaderSize +
                                       std::uint64_t{loadLe16(&file[kNodeCountAt])} * kNodeRecordSize +
                                       std::uint64_t{loadLe16(&file[kNode2CountAt])} * kNode2RecordSize;
    if (file.size() < dataHeaderAt + kDataHeaderSize) return std::nullopt;
    const auto dataSize = static_cast<std::int32_t>(loadLe32(&file[static_cast<std::size_t>(dataHeaderAt) + 8]));
    // A negative size would place the count before the data header ends, so no count is given.
    if (dataSize < 0) return std::nullopt;
    const std::uint64_t countAt = dataHeaderAt + kDataHeaderSize + static_cast<std::uint64_t>(dataSize);
    if (file.size() < countAt + kStringCountSize) return std::nullopt;
    // Read as signed, so any count of 2^31 or more comes out negative and is refused.
    const auto count = static_cast<std::int32_t>(loadLe32(&file[static_cast<std::size_t>(countAt)]));
    if (count < 0) return std::nullopt;
    return static_cast<std::uint32_t>(count);
}

}  // namespace vellicord::huf
