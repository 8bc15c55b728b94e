// The part's entries are formatted run by run (RunLines), as the command
// line's export does: the runs' size keeps each run's bits and lines close
// in the cache. Any cut gives the same lines. Each run's lines are found
// while they are still in the cache: every line ends with the one line
// feed that the export writes, as a text's own line breaks are escaped.
#include "web/HufPart.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "HufCsv/EntryLine.h"
#include "HufCsv/TextEscapes.h"

namespace web {
namespace {

constexpr std::uint64_t kRunBits = std::uint64_t{1} << 20;
constexpr std::size_t kRunEntries = 16384;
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

void checkEveryEntry(const huf::THufFile& file, const huf::EntryDecoder& decoder) {
    huf::CodeUnitBuffer text;
    for (std::size_t i = 0; i < file.table.size(); ++i) {
        text.resize(0);
        decoder.decodeEntry(i, text);
    }
}

}  // namespace

HufPartLines::HufPartLines(std::span<const std::uint8_t> hufFile, std::size_t part, std::size_t parts) : part_(part) {
    const std::uint64_t streamStart = file_.OpenContainer(hufFile);
    const auto streamBytes = static_cast<std::uint64_t>(file_.dataSize);
    const std::span<const std::uint8_t> stream =
        hufFile.subspan(static_cast<std::size_t>(streamStart), static_cast<std::size_t>(streamBytes));
    decoder_ = std::make_unique<huf::EntryDecoder>(file_, streamBytes, HufCsv::writeFixedForm);
    if (!decoder_->cannotFail()) {
        // Rare enough to copy the stream for.
        file_.packedData.write(stream.data(), stream.size());
        checkEveryEntry(file_, *decoder_);
    }
    const std::vector<std::size_t> starts = partStarts(file_, std::max<std::size_t>(parts, 1));
    first_ = starts[std::min(part, parts)];
    end_ = part < parts ? starts[part + 1] : first_;
    next_ = first_;
    packed_ = HufCsv::PackedStream{nullptr, 0, stream, streamBytes};
    lines_ = std::make_unique<HufCsv::RunLines>(file_, *decoder_, packed_);
}

HufPartLines::~HufPartLines() = default;

std::span<const std::uint32_t> HufPartLines::ids() const {
    return std::span<const std::uint32_t>(file_.ids).subspan(first_, end_ - first_);
}

bool HufPartLines::next(std::size_t bytes) {
    if (started_ && next_ == end_) return false;
    chunk_.first = next_;
    chunk_.lines.clear();
    chunk_.starts.clear();
    if (!started_ && part_ == 0) chunk_.lines.assign(HufCsv::kHeaderLine.begin(), HufCsv::kHeaderLine.end());
    started_ = true;
    chunk_.starts.push_back(static_cast<std::uint32_t>(chunk_.lines.size()));
    // At least one run, whatever the size asked for.
    for (std::size_t runs = 0; next_ < end_ && (runs == 0 || chunk_.lines.size() < bytes); ++runs) {
        std::size_t runEnd = next_ + 1;
        while (runEnd < end_ && runEnd - next_ < kRunEntries &&
               file_.table[runEnd].bitOffset - file_.table[next_].bitOffset < kRunBits) {
            ++runEnd;
        }
        lines_->format({next_, runEnd});
        lines_->writeOut([this](std::span<const std::uint8_t> written) {
            const std::size_t from = chunk_.lines.size();
            chunk_.lines.insert(chunk_.lines.end(), written.begin(), written.end());
            addLineStarts(from);
        });
        next_ = runEnd;
    }
    return true;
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

}  // namespace web
