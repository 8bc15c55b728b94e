// The part's entries are formatted run by run (RunLines), as the command
// line's export does: the runs' size keeps each run's bits and lines close
// in the cache. Any cut gives the same lines. Each run's lines are found
// while they are still in the cache: every line ends with the one line
// feed that the export writes, as a text's own line breaks are escaped.
#include "web/HufPart.h"

#include <algorithm>
#include <cstring>

#include "HufCsv/EntryLine.h"
#include "HufCsv/RunLines.h"
#include "HufCsv/TextEscapes.h"
#include "huf/decode/EntryDecoder.h"

namespace web {
namespace {

constexpr std::uint64_t kRunBits = std::uint64_t{1} << 20;
constexpr std::size_t kRunEntries = 16384;
// Room reserved for the lines, per byte of the part's packed stream: most
// tables take less. Memory reserved but never written costs nothing, while
// growing copies what was written.
constexpr std::uint64_t kLineBytesPerPackedByte = 3;

// The first entry of each part, and the end of the last: the first entry
// at or past each equal share of the stream's bits (offsets never fall).
std::vector<std::size_t> partStarts(const huf::THufFile& file, std::size_t parts) {
    const std::size_t count = file.table.size();
    const std::uint64_t bits = static_cast<std::uint64_t>(file.dataSize) * 8;
    std::vector<std::size_t> starts(parts + 1, count);
    starts[0] = 0;
    std::size_t entry = 1;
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

// The start of each line after a line feed in part.lines from `from` on.
void addLineStarts(HufPart& part, std::size_t from) {
    const std::uint8_t* const data = part.lines.data();
    const std::uint8_t* const end = data + part.lines.size();
    for (const std::uint8_t* p = data + from; p < end; ++p) {
        p = static_cast<const std::uint8_t*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (p == nullptr) return;
        part.starts.push_back(static_cast<std::uint32_t>(p + 1 - data));
    }
}

}  // namespace

HufPart formatHufPart(std::span<const std::uint8_t> hufFile, std::size_t part, std::size_t parts) {
    huf::THufFile file;
    const std::uint64_t streamStart = file.OpenContainer(hufFile);
    const auto streamBytes = static_cast<std::uint64_t>(file.dataSize);
    const std::span<const std::uint8_t> stream =
        hufFile.subspan(static_cast<std::size_t>(streamStart), static_cast<std::size_t>(streamBytes));
    const huf::EntryDecoder decoder(file, streamBytes, HufCsv::writeFixedForm);
    if (!decoder.cannotFail()) {
        // Rare enough to copy the stream for.
        file.packedData.write(stream.data(), stream.size());
        checkEveryEntry(file, decoder);
    }

    const std::vector<std::size_t> starts = partStarts(file, std::max<std::size_t>(parts, 1));
    HufPart result;
    result.first = starts[std::min(part, parts)];
    result.end = part < parts ? starts[part + 1] : result.first;
    result.ids.assign(file.ids.begin() + static_cast<std::ptrdiff_t>(result.first),
                      file.ids.begin() + static_cast<std::ptrdiff_t>(result.end));

    const std::uint64_t endBit = result.end < file.table.size() ? file.table[result.end].bitOffset : streamBytes * 8;
    const std::uint64_t firstBit = result.first < result.end ? file.table[result.first].bitOffset : endBit;
    result.lines.reserve(HufCsv::kHeaderLine.size() +
                         static_cast<std::size_t>((endBit - firstBit) / 8 * kLineBytesPerPackedByte));
    if (part == 0) result.lines.assign(HufCsv::kHeaderLine.begin(), HufCsv::kHeaderLine.end());
    result.starts.reserve(result.end - result.first + 1);
    result.starts.push_back(static_cast<std::uint32_t>(result.lines.size()));

    const HufCsv::PackedStream packed{nullptr, 0, stream, streamBytes};
    HufCsv::RunLines lines(file, decoder, packed);
    std::size_t first = result.first;
    while (first < result.end) {
        std::size_t end = first + 1;
        while (end < result.end && end - first < kRunEntries &&
               file.table[end].bitOffset - file.table[first].bitOffset < kRunBits) {
            ++end;
        }
        lines.format({first, end});
        lines.writeOut([&result](std::span<const std::uint8_t> bytes) {
            const std::size_t from = result.lines.size();
            result.lines.insert(result.lines.end(), bytes.begin(), bytes.end());
            addLineStarts(result, from);
        });
        first = end;
    }
    return result;
}

}  // namespace web
