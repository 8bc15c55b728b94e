// Entry i owns the bits from its offset to the next entry's; entry 0 is read
// from bit 0 whatever its offset says. Offsets were checked when the file
// was read, and are checked again here so that a table changed since then
// cannot make the decoder read outside the stream.
#include "huf/EntryDecoder.h"

#include "huf/HufError.h"

namespace huf {

EntryDecoder::EntryDecoder(const THufFile& file) : file_(file), decoder_(file.nodes, file.rootIndex) {}

bool EntryDecoder::decodeEntry(std::size_t index, CodeUnitBuffer& out) const {
    const std::uint64_t offset = file_.table[index].bitOffset;
    const bool last = index + 1 == static_cast<std::size_t>(file_.stringCount);
    const std::uint64_t end = last ? static_cast<std::uint64_t>(file_.dataSize) * 8 : file_.table[index + 1].bitOffset;
    if (end < offset) {
        throw HufError("Not a huf file: invalid entry offset");
    }
    const std::uint64_t start = index == 0 ? 0 : offset;
    const std::uint64_t count = end - offset;
    if (start + count > file_.packedData.size() * 8) {
        throw HufError("Not a huf file: invalid entry offset");
    }
    return decoder_.decode(file_.packedData.bytes(), start, count, out);
}

}  // namespace huf
