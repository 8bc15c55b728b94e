// Decoding the texts of single entries of an opened table. Open decodes them
// all into texts; a caller that uses each text once and lets it go (the
// export of a large table) decodes them here, run by run, and never holds
// the whole table.
#pragma once

#include <cstddef>

#include "huf/CodeDecoder.h"
#include "huf/CodeUnitBuffer.h"
#include "huf/HufFile.h"

namespace huf {

class EntryDecoder {
public:
    // The file's tree, entries and packed stream must stay as they are
    // while the decoder is in use.
    explicit EntryDecoder(const THufFile& file);

    // Appends the text of entry index to out. Returns whether its bits ended
    // between two codes.
    bool decodeEntry(std::size_t index, CodeUnitBuffer& out) const;

    // Appends the texts of the entries [first, middle) to front and of
    // [middle, end) to back, decoding the two halves side by side.
    using DecodedTexts = CodeDecoder::DecodedRanges;
    void decodeEntries(std::size_t first, std::size_t middle, std::size_t end, DecodedTexts& front,
                       DecodedTexts& back) const;

    // Whether no entry can fail to decode, so that every failure of the file
    // has already been reported when the container was read.
    bool cannotFail() const { return decoder_.cannotFail(); }
    // Room for decoding every entry into one buffer without growing it.
    std::uint64_t roomForAll() const { return decoder_.roomFor(file_.packedData.size() * 8); }

private:
    CodeDecoder::BitRange entryRange(std::size_t index) const;

    const THufFile& file_;
    CodeDecoder decoder_;
};

}  // namespace huf
