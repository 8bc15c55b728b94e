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

#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/decode/CodeDecoder.h"
#include "vellicord/huf/decode/EntryDecoder.h"

namespace vellicord::huf {
namespace {

constexpr std::uint64_t kMaxReservedUnits = std::uint64_t{1} << 30;

}  // namespace

std::u16string THufFile::decodeString(std::int32_t index) {
    CodeUnitBuffer text;
    EntryDecoder(*this).decodeEntry(static_cast<std::size_t>(index), text);
    return std::u16string(text.data(), text.size());
}

void THufFile::decodeStrings() {
    decodeTexts();
}

bool THufFile::decodeTexts() {
    const EntryDecoder decoder(*this);
    const auto count = static_cast<std::size_t>(stringCount);
    WideStringArray decoded;
    // Reserved once for the most the stream can hold, so the block never
    // moves while it fills; pages that are never written cost nothing.
    decoded.reserve(count, static_cast<std::size_t>(std::min(decoder.roomForAll(), kMaxReservedUnits)));
    bool tiled = count > 0 && table[0].bitOffset == 0 && static_cast<std::size_t>(dataSize) == packedData.size();
    for (std::size_t i = 0; i < count; ++i) {
        const bool whole = decoder.decodeEntry(i, decoded.appendable());
        decoded.closeText();
        tiled = tiled && (whole || i + 1 == count);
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

}  // namespace vellicord::huf
