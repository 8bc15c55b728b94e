// The part's entries are cut into runs and formatted run by run
// (splitIntoRuns, RunLines), as the command line's export does: the runs'
// size keeps each run's bits and lines close in the cache. Any cut gives
// the same lines. Each run's lines are found while they are still in the
// cache: every line ends with the one line feed that the export writes, as
// a text's own line breaks are escaped.
#include "vellicord/web/HufPart.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "vellicord/HufCsv/EntryLine.h"
#include "vellicord/HufCsv/TextEscapes.h"
#include "vellicord/huf/container/ByteOrder.h"

namespace vellicord::web {
namespace {

// A whole part's chunks, for formatHufPart.
constexpr std::size_t kWholePart = SIZE_MAX;

// The first entry of each part, and the end of the last: the first entry
// at or past each equal share of the stream's bits (offsets never fall).
// The first part takes at least the first entry, where there is one; an
// empty table leaves every part empty.
std::vector<std::size_t> partStarts(const huf::THufFile& file, std::size_t parts) {
    const std::size_t count = file.table.size();
    const std::uint64_t bits = static_cast<std::uint64_t>(file.dataSize) * 8;
    std::vector<std::size_t> starts(parts + 1, count);
    starts[0] = 0;
    std::size_t entry = std::min<std::size_t>(count, 1);
    for (std::size_t k = 1; k < parts; ++k) {
        const std::uint64_t share = bits * k / parts;
        while (entry < count && file.table[entry].bitOffset < share) ++entry;
        starts[k] = entry;
    }
    return starts;
}

// Where the packed stream of the file begins, after its headers and tree;
// 0 while `head` is too short to tell.
std::uint64_t streamStart(std::span<const std::uint8_t> head) {
    constexpr std::size_t kCounts = huf::kFileHeaderSize + huf::kArchiveHeaderSize;
    if (head.size() < kCounts) return 0;
    const std::uint64_t nodes = huf::loadLe16(head.data() + huf::kFileHeaderSize + 4);
    const std::uint64_t nodes2 = huf::loadLe16(head.data() + huf::kFileHeaderSize + 8);
    return kCounts + nodes * huf::kNodeRecordSize + nodes2 * huf::kNode2RecordSize + huf::kDataHeaderSize;
}

// The headers are read in one piece where they are no longer than this.
constexpr std::uint64_t kHeadProbe = 64 * 1024;

}  // namespace

std::uint64_t hufHeadBytes(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
    const std::uint64_t start = streamStart(head);
    if (start == 0) return std::min(fileSize, kHeadProbe);
    return std::min(start, fileSize);
}

std::uint64_t hufTailStart(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
    const std::uint64_t start = streamStart(head);
    if (start == 0 || head.size() < start) return head.size();
    const std::uint32_t dataSize = huf::loadLe32(head.data() + start - 4);
    // A negative size, or a stream past the end: read whole, refused whole.
    if (dataSize > INT32_MAX || start + dataSize > fileSize) return head.size();
    return start + dataSize;
}

HufPartLines::HufPartLines(std::span<const std::uint8_t> hufFile, std::size_t part, std::size_t parts) : part_(part) {
    stream_ = std::make_unique<huf::EntryStream>(hufFile, HufCsv::writeFixedForm);
    wholeStream_ = stream_->mustCheckEveryEntry();
    const std::vector<std::size_t> starts = partStarts(stream_->container(), std::max<std::size_t>(parts, 1));
    first_ = starts[std::min(part, parts)];
    end_ = part < parts ? starts[part + 1] : first_;
    runs_ = huf::splitIntoRuns({first_, end_}, &stream_->container());
    lines_ = std::make_unique<HufCsv::RunLines>(*stream_);
}

HufPartLines::~HufPartLines() = default;

std::span<const std::uint32_t> HufPartLines::ids() const {
    return std::span<const std::uint32_t>(stream_->ids()).subspan(first_, end_ - first_);
}

ByteRange HufPartLines::bytesOf(std::size_t first, std::size_t end) const {
    const std::uint64_t start = stream_->streamOffset();
    const huf::StreamBytes bytes = stream_->bytesOfEntries(first, end);
    return {start + bytes.first, start + bytes.end};
}

ByteRange HufPartLines::streamBytes() const {
    const std::uint64_t start = stream_->streamOffset();
    if (wholeStream_) return {start, start + stream_->streamSize()};
    return bytesOf(first_, end_);
}

bool HufPartLines::next(std::size_t bytes) {
    return next(bytes, UINT64_MAX) == Step::chunk;
}

HufPartLines::Step HufPartLines::next(std::size_t bytes, std::uint64_t readTo) {
    if (!chunkOpen_) {
        if (started_ && nextRun_ == runs_.size()) return Step::done;
        if (!started_ && stream_->mustCheckEveryEntry()) {
            if (readTo < streamBytes().to) return Step::more;
            stream_->checkEveryEntry();
        }
        chunk_.first = nextRun_ < runs_.size() ? runs_[nextRun_].first : end_;
        chunk_.lines.clear();
        chunk_.starts.clear();
        if (!started_ && part_ == 0) chunk_.lines.assign(HufCsv::kHeaderLine.begin(), HufCsv::kHeaderLine.end());
        started_ = true;
        chunk_.starts.push_back(static_cast<std::uint32_t>(chunk_.lines.size()));
        chunkOpen_ = true;
        chunkRuns_ = 0;
    }
    // At least one run, whatever the size asked for.
    for (; nextRun_ < runs_.size() && (chunkRuns_ == 0 || chunk_.lines.size() < bytes); ++chunkRuns_) {
        const huf::Run run = runs_[nextRun_];
        if (bytesOf(run.first, run.end).to > readTo) return Step::more;
        lines_->format(run);
        lines_->writeOut([this](std::span<const std::uint8_t> written) {
            const std::size_t from = chunk_.lines.size();
            chunk_.lines.insert(chunk_.lines.end(), written.begin(), written.end());
            addLineStarts(from);
        });
        ++nextRun_;
    }
    chunkOpen_ = false;
    return Step::chunk;
}

// The start of each line after a line feed in the chunk from `from` on.
void HufPartLines::addLineStarts(std::size_t from) {
    const std::uint8_t* const data = chunk_.lines.data();
    const std::uint8_t* const end = data + chunk_.lines.size();
    for (const std::uint8_t* p = data + from; p < end; ++p) {
        p = static_cast<const std::uint8_t*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (p == nullptr) return;
        chunk_.starts.push_back(static_cast<std::uint32_t>(p + 1 - data));
    }
}

HufPart formatHufPart(std::span<const std::uint8_t> hufFile, std::size_t part, std::size_t parts) {
    HufPartLines lines(hufFile, part, parts);
    lines.next(kWholePart);
    const std::span<const std::uint32_t> ids = lines.ids();
    return {lines.first(), lines.end(), {ids.begin(), ids.end()}, lines.chunk().lines, lines.chunk().starts};
}

}  // namespace vellicord::web
