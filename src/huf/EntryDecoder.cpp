// Entry i owns the bits from its offset to the next entry's; entry 0 is read
// from bit 0 whatever its offset says. Offsets were checked when the file
// was read, and are checked again here so that a table changed since then
// cannot make the decoder read outside the stream.
#include "huf/EntryDecoder.h"

#include "huf/HufError.h"

namespace huf {

EntryDecoder::EntryDecoder(const THufFile& file, CodeDecoder::FormFunction formOf)
    : file_(file), decoder_(file.nodes, file.rootIndex) {
    if (formOf != nullptr) decoder_.useForms(formOf);
}

CodeDecoder::BitRange EntryDecoder::entryRange(std::size_t index) const {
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
    return {start, count};
}

bool EntryDecoder::decodeEntry(std::size_t index, CodeUnitBuffer& out) const {
    const CodeDecoder::BitRange range = entryRange(index);
    return decoder_.decode(file_.packedData.bytes(), range.start, range.count, out);
}

}  // namespace huf
