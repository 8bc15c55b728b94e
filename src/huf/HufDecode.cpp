// Reading the packed stream back. Entry i owns the bits from its offset to
// the next entry's; entry 0 is read from bit 0 whatever its offset says, and
// a code still unfinished when an entry's bits run out is dropped. A walk
// that would leave the node table is refused rather than followed.
//
// Every text is decoded straight into the joined block of the texts. In a
// well-formed file the entries follow one another code for code from bit 0
// to the end of the stream, and then the whole stream decodes to exactly
// those texts joined: plainData shares them instead of a second decode.
#include <algorithm>

#include "huf/CodeDecoder.h"
#include "huf/HufError.h"
#include "huf/HufFile.h"

namespace huf {
namespace {

constexpr std::uint64_t kMaxReservedUnits = std::uint64_t{1} << 30;

struct BitRange {
    std::uint64_t start = 0;
    std::uint64_t count = 0;
};

BitRange entryBits(const THufFile& file, std::int32_t index) {
    const auto i = static_cast<std::size_t>(index);
    const std::uint64_t offset = file.table[i].bitOffset;
    const bool last = index == file.stringCount - 1;
    const std::uint64_t end = last ? static_cast<std::uint64_t>(file.dataSize) * 8 : file.table[i + 1].bitOffset;
    if (end < offset) {
        throw HufError("Not a huf file: invalid entry offset");
    }
    const BitRange range{index == 0 ? 0 : offset, end - offset};
    if (range.start + range.count > file.packedData.size() * 8) {
        throw HufError("Not a huf file: invalid entry offset");
    }
    return range;
}

}  // namespace

std::u16string THufFile::decodeString(std::int32_t index) {
    const BitRange range = entryBits(*this, index);
    CodeUnitBuffer text;
    CodeDecoder(nodes, rootIndex).decode(packedData.bytes(), range.start, range.count, text);
    return std::u16string(text.data(), text.size());
}

void THufFile::decodeStrings() {
    decodeTexts();
}

bool THufFile::decodeTexts() {
    const CodeDecoder decoder(nodes, rootIndex);
    const auto count = static_cast<std::size_t>(stringCount);
    WideStringArray decoded;
    // Reserved once for the most the stream can hold, so the block never
    // moves while it fills; pages that are never written cost nothing.
    decoded.reserve(count, static_cast<std::size_t>(std::min(decoder.roomFor(packedData.size() * 8), kMaxReservedUnits)));
    bool tiled = count > 0 && table[0].bitOffset == 0 && static_cast<std::size_t>(dataSize) == packedData.size();
    for (std::int32_t i = 0; i < stringCount; ++i) {
        const BitRange range = entryBits(*this, i);
        const bool whole = decoder.decode(packedData.bytes(), range.start, range.count, decoded.appendable());
        decoded.closeText();
        tiled = tiled && (whole || i == stringCount - 1);
    }
    texts = std::move(decoded);
    return tiled;
}

void THufFile::decodeStream() {
    const CodeDecoder decoder(nodes, rootIndex);
    auto plain = std::make_shared<CodeUnitBuffer>();
    plain->room(static_cast<std::size_t>(std::min(decoder.roomFor(packedData.size() * 8), kMaxReservedUnits)));
    decoder.decode(packedData.bytes(), 0, packedData.size() * 8, *plain);
    plainData.assignCodeUnits(std::move(plain));
}

void THufFile::decodeTextsAndStream() {
    if (decodeTexts()) {
        plainData.assignCodeUnits(texts.joined());
    } else {
        decodeStream();
    }
}

}  // namespace huf
