// Entry i owns the bits from its offset to the next entry's; entry 0 is read
// from bit 0 whatever its offset says. Offsets were checked when the file
// was read, and are checked again here so that a table changed since then
// cannot make the decoder read outside the stream.
#include "vellicord/huf/decode/EntryDecoder.h"

#include "vellicord/base/Error.h"
#include "vellicord/base/Messages.h"

namespace vellicord::huf {

EntryDecoder::EntryDecoder(const THufFile& file)
    : file_(file), streamBits_(file.packedData.size() * 8), decoder_(file.nodes, file.rootIndex) {}

EntryDecoder::EntryDecoder(const THufFile& file, std::uint64_t streamBytes, CodeDecoder::FormFunction formOf)
    : file_(file), streamBits_(streamBytes * 8), decoder_(file.nodes, file.rootIndex, formOf) {}

CodeDecoder::BitRange EntryDecoder::entryRange(std::size_t index) const {
    const std::uint64_t offset = file_.table[index].bitOffset;
    const bool last = index + 1 == static_cast<std::size_t>(file_.stringCount);
    const std::uint64_t end = last ? static_cast<std::uint64_t>(file_.dataSize) * 8 : file_.table[index + 1].bitOffset;
    if (end < offset) {
        throw Error(messages::kInvalidEntryOffset);
    }
    const std::uint64_t start = index == 0 ? 0 : offset;
    const std::uint64_t count = end - offset;
    if (start + count > streamBits_) {
        throw Error(messages::kInvalidEntryOffset);
    }
    return {start, count};
}

bool EntryDecoder::decodeEntry(std::size_t index, CodeUnitBuffer& out) const {
    const CodeDecoder::BitRange range = entryRange(index);
    const std::span<const std::uint8_t> stream = file_.packedData.bytes();
    if (range.start + range.count > stream.size() * 8) {
        throw Error(messages::kInvalidEntryOffset);
    }
    return decoder_.decode(stream, range.start, range.count, out);
}

}  // namespace vellicord::huf
