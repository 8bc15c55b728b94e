// A file on disk keeps its stream in the file unless its tree could fail
// on some entry: then it is read whole, as every entry is decoded now
// anyway. Offsets were checked when the container was read; the decoder
// checks each entry's bits against the stream again where it reads them.
#include "vellicord/huf/stream/EntryStream.h"

#include <algorithm>
#include <cstring>

namespace vellicord::huf {

EntryStream::EntryStream(const std::string& fileName, CodeDecoder::FormFunction formOf, Stream stream) {
    input_.emplace(fileName);
    // Without an offset, the packed stream is taken from packedData below instead of from the
    // file.
    std::optional<std::uint64_t> offset = file_.OpenContainer(*input_, stream == Stream::InMemory);
    // Must come before the choice below, which depends on cannotFail.
    makeDecoder(formOf);
    if (offset && !decoder_->cannotFail()) {
        // Rare enough to read the whole stream for.
        file_.readPackedStream(*input_, *offset);
        // Clearing the offset sends this case through the in-memory branch.
        offset.reset();
    }
    if (offset) {
        inFile_ = true;
        streamOffset_ = *offset;
    } else {
        // The file is closed once the stream is in memory; read and readInto then use memory_.
        input_.reset();
        memory_ = file_.packedData.bytes();
    }
    checked_ = decoder_->cannotFail();
    // Throws at the first bad entry, so an opened file never reports mustCheckEveryEntry.
    if (!checked_) checkEveryEntry();
}

EntryStream::EntryStream(std::span<const std::uint8_t> fileBytes, CodeDecoder::FormFunction formOf) {
    streamOffset_ = file_.OpenContainer(fileBytes);
    // memory_ covers only the stream, so stream byte offsets index it directly; those bytes may
    // not be written yet, so nothing is checked here.
    memory_ = fileBytes.subspan(static_cast<std::size_t>(streamOffset_), static_cast<std::size_t>(streamSize()));
    makeDecoder(formOf);
    checked_ = decoder_->cannotFail();
}

void EntryStream::makeDecoder(CodeDecoder::FormFunction formOf) {
    // Needs file_ opened first, for the stream size.
    decoder_ = std::make_unique<EntryDecoder>(file_, streamSize(), formOf);
}

void EntryStream::readWhole() {
    // Nothing to do once the stream is in memory.
    if (!inFile_) return;
    file_.readPackedStream(*input_, streamOffset_);
    memory_ = file_.packedData.bytes();
    inFile_ = false;
}

void EntryStream::checkEveryEntry() {
    CodeUnitBuffer text;
    for (std::size_t i = 0; i < size(); ++i) {
        const CodeDecoder::BitRange range = entryRange(i);
        // One buffer is reused and its capacity kept; the decoded text is dropped, and only a
        // failure matters.
        text.resize(0);
        codes().decode(memory_, range.start, range.count, text);
    }
    checked_ = true;
}

StreamBytes EntryStream::bytesOfBits(std::uint64_t low, std::uint64_t high) const {
    // Bits [13, 30) give bytes 1 to 4 plus 8 slack, so 12, capped at the stream's size.
    return {low / 8, std::min((high + 7) / 8 + kWordSlackBytes, streamSize())};
}

StreamBytes EntryStream::bytesOfEntries(std::size_t first, std::size_t end) const {
    if (first == end) return {};
    const std::uint64_t firstBit = first == 0 ? 0 : file_.table[first].bitOffset;
    // Entry 0 starts at bit 0 and the last entry runs to the stream's end; any other range ends
    // where the next entry's bits start.
    const std::uint64_t endBit = end == size() ? streamSize() * 8 : file_.table[end].bitOffset;
    return bytesOfBits(firstBit, endBit);
}

std::span<const std::uint8_t> EntryStream::read(StreamBytes bytes, std::vector<std::uint8_t>& buffer) const {
    const auto count = static_cast<std::size_t>(bytes.end - bytes.first);
    // No copy in memory; buffer is left untouched.
    if (!inFile_) return memory_.subspan(static_cast<std::size_t>(bytes.first), count);
    if (buffer.size() < count) buffer.resize(count);
    const std::span<std::uint8_t> into = std::span(buffer).first(count);
    input_->readAt(streamOffset_ + bytes.first, into);
    return into;
}

void EntryStream::readInto(std::uint64_t first, std::span<std::uint8_t> into) const {
    if (inFile_) {
        input_->readAt(streamOffset_ + first, into);
    } else if (!into.empty()) {
        std::memcpy(into.data(), memory_.data() + first, into.size());
    }
}

std::u16string_view EntryStream::textOf(std::size_t index, std::vector<std::uint8_t>& buffer,
                                        CodeUnitBuffer& scratch) const {
    const CodeDecoder::BitRange range = entryRange(index);
    const StreamBytes bytes = bytesOfBits(range.start, range.start + range.count);
    const std::span<const std::uint8_t> stream = read(bytes, buffer);
    scratch.resize(0);
    // The start is rebased to the bytes read: bit 13 read from byte 1 becomes bit 5.
    codes().decode(stream, range.start - bytes.first * 8, range.count, scratch);
    // Points into scratch, so it is valid only until scratch changes.
    return {scratch.data(), scratch.size()};
}

void EntryWindow::read(const EntryStream& stream, std::size_t first, std::size_t end) {
    stream_ = &stream;
    StreamBytes bytes;
    if (first < end) {
        const CodeDecoder::BitRange low = stream.entryRange(first);
        const CodeDecoder::BitRange high = stream.entryRange(end - 1);
        // Uses the later end of the two entries; an empty range leaves bytes empty, and so the
        // read is empty.
        bytes = stream.bytesOfBits(low.start, std::max(low.start + low.count, high.start + high.count));
    }
    // range() subtracts this so that entry bits count from the start of bytes_.
    start_ = bytes.first * 8;
    bytes_ = stream.read(bytes, buffer_);
    wordEnd_ = CodeDecoder::wordEnd(bytes_);
}

}  // namespace vellicord::huf
