// One part of a HUF file's text table, for the page: a browser page may not
// share memory between threads, but it may run several workers, each with a
// converter of its own. Each opens the whole file, takes one part of its
// entries (parts of about equal packed size, cut the same way by every
// worker) and formats their lines as the command line's -txt does; the
// parts joined in order, the first beginning with the header line, are the
// -txt file, byte for byte.
//
// A worker reads only the bytes of the file its part needs, which it asks
// for step by step: the headers and tree before the packed stream, the
// entry table after it, and of the stream the bits of its own entries (all
// of them where the tree could fail on some entry). The rest of its copy of
// the file is never written, so never touched: memory a page touches for
// the first time costs more than reading the file into it.
//
// A worker takes its part's lines chunk by chunk, each a few megabytes
// formatted into the same block: memory a page touches for the first time
// costs more than formatting into it, so the lines are written once into
// the page's own memory rather than into the converter's and copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "vellicord/HufCsv/RunLines.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/stream/EntryRuns.h"
#include "vellicord/huf/stream/EntryStream.h"

namespace vellicord::web {

// Lines of whole entries, from entry `first` on: the first part's first
// chunk begins with the header line.
struct HufChunk {
    std::size_t first = 0;
    std::vector<std::uint8_t> lines;
    // Where each entry's line starts in lines, and where the last ends.
    std::vector<std::uint32_t> starts;
};

// Bytes [from, to) of a file.
struct ByteRange {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
};

// How many of a HUF file's first bytes a part reads: those before the
// packed stream, as far as `head`, the first bytes read so far, tells. No
// more than `head` once it holds them. A file whose headers cannot be a HUF
// file's is read whole, and fails as -txt fails for it.
std::uint64_t hufHeadBytes(std::span<const std::uint8_t> head, std::uint64_t fileSize);
// Where the bytes after the packed stream begin, which a part reads to the
// file's end, once `head` holds hufHeadBytes() bytes: the end of `head`
// where the headers cannot be a HUF file's.
std::uint64_t hufTailStart(std::span<const std::uint8_t> head, std::uint64_t fileSize);

class HufPartLines {
public:
    // Part `part` of `parts` of the HUF file's entries; the file's bytes
    // must outlive this. Of them, only those before and after the packed
    // stream are read here (hufHeadBytes(), hufTailStart()): streamBytes()
    // says which bytes of the stream next() reads. Fails with the message
    // -txt gives for the file: the container is checked whole, and when its
    // tree could fail on some entry, every entry is decoded first, in
    // order, by the first next(), so that every worker finds the failure
    // -txt would report first.
    HufPartLines(std::span<const std::uint8_t> hufFile, std::size_t part, std::size_t parts);
    ~HufPartLines();
    HufPartLines(const HufPartLines&) = delete;
    HufPartLines& operator=(const HufPartLines&) = delete;

    // The entries of the part, [first, end), and their ids.
    std::size_t first() const { return first_; }
    std::size_t end() const { return end_; }
    std::span<const std::uint32_t> ids() const;
    // The bytes of the file the part's lines are decoded from.
    ByteRange streamBytes() const;

    // Formats the next chunk, of at least `bytes` bytes unless the part
    // ends first; false once the part is done. The first chunk comes even
    // for a part without entries, with the header line for the first part.
    // Every byte of streamBytes() must have been written.
    bool next(std::size_t bytes);
    const HufChunk& chunk() const { return chunk_; }

    // The same while the stream is still being read, so that formatting
    // and reading go on side by side: formats into the chunk under way
    // the runs whose bytes lie before `readTo` (a position in the file; the
    // bytes of streamBytes() before it written). Says whether the chunk is
    // made (chunk()), the bytes read so far are used up (call again with
    // more), or the part is done.
    enum class Step { chunk, more, done };
    Step next(std::size_t bytes, std::uint64_t readTo);

private:
    // The file's bytes that the entries [first, end) of the part are
    // decoded from.
    ByteRange bytesOf(std::size_t first, std::size_t end) const;
    void addLineStarts(std::size_t from);

    std::unique_ptr<huf::EntryStream> stream_;
    // Whether the part reads the whole stream, to decode every entry first.
    bool wholeStream_ = false;
    std::unique_ptr<HufCsv::RunLines> lines_;
    std::size_t part_ = 0;
    std::size_t first_ = 0;
    std::size_t end_ = 0;
    // The part's runs, as the exports cut them, and the next to format.
    std::vector<huf::Run> runs_;
    std::size_t nextRun_ = 0;
    bool started_ = false;
    // A chunk is under way: begun, not yet handed out.
    bool chunkOpen_ = false;
    std::size_t chunkRuns_ = 0;
    HufChunk chunk_;
};

// A whole part at once: its chunks joined.
struct HufPart {
    std::size_t first = 0;
    std::size_t end = 0;
    huf::LongwordArray ids;
    std::vector<std::uint8_t> lines;
    std::vector<std::uint32_t> starts;
};

HufPart formatHufPart(std::span<const std::uint8_t> hufFile, std::size_t part, std::size_t parts);

}  // namespace vellicord::web
