// A HUF file's entries, for the roads that decode many of them (-txt, -po,
// -check, -chars, the input layer, the page's parts): the container is read
// whole, with every failure it can raise, and the packed stream is read
// piece by piece where the entries are decoded, from the file or from the
// file's bytes in memory. The roads differ in what they decode into; where
// the bytes come from, how far past an entry the decoder reads, and what a
// damaged tree means are the same for all, and stated here once.
//
// A tree with bad links may still decode every entry of its file; whether
// it does is found out before any output, as when every text is decoded
// first: the stream is then read whole and every entry decoded once, so
// that every road fails, or goes on, as -txt does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellicord/base/FileSystem.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/decode/CodeDecoder.h"
#include "vellicord/huf/decode/EntryDecoder.h"
#include "vellicord/huf/memory/CodeUnitBuffer.h"

namespace vellicord::huf {

// Bytes of the stream past an entry's last that are read with it: the
// decoder's fast path loads whole 64-bit words, up to an entry's end.
constexpr std::uint64_t kWordSlackBytes = 8;

// Bytes [first, end) of the packed stream.
struct StreamBytes {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
};

class EntryStream {
public:
    // Where the packed stream of a file on disk is kept: left in the file,
    // read where entries are decoded, or read whole now (for a caller that
    // decodes entries one by one, all over the table).
    enum class Stream { InFile, InMemory };

    // Opens a HUF file (a pipe is read whole); with forms
    // (CodeDecoder::FormFunction), for decoding straight into bytes. Fails
    // with the message -txt gives for the file.
    EntryStream(const std::string& fileName, CodeDecoder::FormFunction formOf, Stream stream = Stream::InFile);
    // A file's bytes in memory, of which only those before and after the
    // packed stream must have been written yet (the page reads a file in
    // pieces); the stream's bytes must be there before entries that lie
    // in them are decoded, and all of them before checkEveryEntry().
    EntryStream(std::span<const std::uint8_t> fileBytes, CodeDecoder::FormFunction formOf);
    EntryStream(const EntryStream&) = delete;
    EntryStream& operator=(const EntryStream&) = delete;

    const THufFile& container() const { return file_; }
    std::size_t size() const { return file_.table.size(); }
    const LongwordArray& ids() const { return file_.ids; }
    // Hands the ids over to a caller that keeps them itself; ids() is
    // empty after.
    LongwordArray takeIds() { return std::move(file_.ids); }
    const CodeDecoder& codes() const { return decoder_->codes(); }
    // The bits of an entry, checked against the stream.
    CodeDecoder::BitRange entryRange(std::size_t index) const { return decoder_->entryRange(index); }
    std::uint64_t streamSize() const { return static_cast<std::uint64_t>(file_.dataSize); }
    // Whether the stream is read from the file, piece by piece.
    bool inFile() const { return inFile_; }
    // Where the stream starts in the file (the page reads it from there).
    std::uint64_t streamOffset() const { return streamOffset_; }

    // Reads the stream whole into memory, for a caller about to read
    // entries all over it: one read instead of one for each few entries.
    void readWhole();

    // Whether some entry could fail to decode, so that every entry must be
    // decoded before any output (checkEveryEntry): only for bytes in memory,
    // a file is checked when it is opened.
    bool mustCheckEveryEntry() const { return !checked_; }
    // Decodes every entry, in order; fails as the first bad one does.
    void checkEveryEntry();

    // The bytes bits [low, high) lie in, with the slack after them that the
    // stream has.
    StreamBytes bytesOfBits(std::uint64_t low, std::uint64_t high) const;
    // The bytes entries [first, end) are decoded from (entry 0's from the
    // stream's start, the last entry's to its end).
    StreamBytes bytesOfEntries(std::size_t first, std::size_t end) const;
    // Stream bytes: a view of them where the stream is in memory, else read
    // from the file into buffer, which only grows.
    std::span<const std::uint8_t> read(StreamBytes bytes, std::vector<std::uint8_t>& buffer) const;
    // Reads stream bytes into `into`, of their size.
    void readInto(std::uint64_t first, std::span<std::uint8_t> into) const;

    // One entry's text, read and decoded alone, into scratch.
    std::u16string_view textOf(std::size_t index, std::vector<std::uint8_t>& buffer, CodeUnitBuffer& scratch) const;

private:
    void makeDecoder(CodeDecoder::FormFunction formOf);

    std::optional<platform::InputFile> input_;
    THufFile file_;
    std::uint64_t streamOffset_ = 0;
    // The stream where it is in memory.
    std::span<const std::uint8_t> memory_;
    bool inFile_ = false;
    bool checked_ = true;
    std::unique_ptr<EntryDecoder> decoder_;
};

// The texts of consecutive entries, [first, end), as one read of the stream
// gives them: their bytes, from the first entry's first bit to the last
// one's end (an entry's bits never start before the one before it's), and
// each entry's bits counted from the bytes' start.
class EntryWindow {
public:
    void read(const EntryStream& stream, std::size_t first, std::size_t end);

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    // The first bit at which a word can no longer be loaded.
    std::uint64_t wordEnd() const { return wordEnd_; }
    // The bits of entry index, one of the window's; an empty range for an
    // entry without bits.
    CodeDecoder::BitRange range(std::size_t index) const {
        CodeDecoder::BitRange bits = stream_->entryRange(index);
        if (bits.count == 0) return {};
        bits.start -= start_;
        return bits;
    }

private:
    const EntryStream* stream_ = nullptr;
    std::vector<std::uint8_t> buffer_;
    std::span<const std::uint8_t> bytes_;
    std::uint64_t start_ = 0;
    std::uint64_t wordEnd_ = 0;
};

}  // namespace vellicord::huf
