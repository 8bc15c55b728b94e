// Decoding the texts of single entries of an opened table. Open decodes them
// all into texts; a caller that uses each text once and lets it go (the
// export of a large table) decodes them here, run by run, and never holds
// the whole table.
#pragma once

#include <cstddef>

#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/decode/CodeDecoder.h"
#include "vellicord/huf/memory/CodeUnitBuffer.h"

namespace vellicord::huf {

class EntryDecoder {
public:
    // The file's tree, entries and packed stream must stay as they are
    // while the decoder is in use.
    explicit EntryDecoder(const THufFile& file);
    // For a caller that reads the packed stream, of streamBytes bytes,
    // itself, piece by piece; with forms (CodeDecoder::FormFunction) to decode
    // straight into bytes.
    EntryDecoder(const THufFile& file, std::uint64_t streamBytes, CodeDecoder::FormFunction formOf);

    // Appends the text of entry index to out. Returns whether its bits ended
    // between two codes.
    bool decodeEntry(std::size_t index, CodeUnitBuffer& out) const;

    // Whether no entry can fail to decode, so that every failure of the file
    // has already been reported when the container was read.
    bool cannotFail() const { return decoder_.cannotFail(); }
    // Room for decoding every entry into one buffer without growing it.
    std::uint64_t roomForAll() const { return decoder_.roomFor(file_.packedData.size() * 8); }

    // The bits of an entry, checked against the stream.
    CodeDecoder::BitRange entryRange(std::size_t index) const;
    const CodeDecoder& codes() const { return decoder_; }

private:
    const THufFile& file_;
    std::uint64_t streamBits_;
    CodeDecoder decoder_;
};

}  // namespace vellicord::huf
