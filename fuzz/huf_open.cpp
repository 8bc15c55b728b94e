// Proves that opening any bytes as a HUF file either fails with the user's
// message or gives a consistent table: never a crash, a hang, or memory out
// of proportion to the file. What opens goes on along the -txt road into a
// text table, which must read back as the same entries, and which the
// export's own path (runs decoded straight into lines) must write alike, and
// so must the page's workers, each formatting one part of the entries, both
// from the whole file and from only the bytes a part asks for, with the
// same message where they fail.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "vellicord/HufCsv/EntryLine.h"
#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/HufCsv/RunLines.h"
#include "vellicord/HufCsv/TextEscapes.h"
#include "vellicord/base/Error.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/stream/EntryStream.h"
#include "vellicord/web/HufPart.h"

using namespace vellicord;

namespace {

constexpr std::size_t kPageParts = 3;

// A copy of the file with only the bytes a part reads, as the page's worker
// reads them; the rest is junk, which must never be looked at.
std::vector<std::uint8_t> bytesAPartReads(std::span<const std::uint8_t> bytes, std::size_t part) {
    std::vector<std::uint8_t> copy(bytes.size(), 0xA5);
    const auto take = [&](std::uint64_t from, std::uint64_t to) {
        FUZZ_CHECK(from <= to && to <= bytes.size());
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to),
                  copy.begin() + static_cast<std::ptrdiff_t>(from));
    };
    std::uint64_t head = 0;
    for (std::uint64_t need; (need = web::hufHeadBytes(std::span(copy).first(head), bytes.size())) > head;
         head = need) {
        take(head, need);
    }
    take(web::hufTailStart(std::span(copy).first(head), bytes.size()), bytes.size());
    // Opening reads nothing of the stream; where it fails, it fails alike
    // on the whole file.
    try {
        const web::HufPartLines lines(copy, part, kPageParts);
        take(lines.streamBytes().from, lines.streamBytes().to);
    } catch (const Error&) {
    }
    return copy;
}

// The page's text table of the bytes, its parts joined, each from the whole
// file or from the bytes it reads; the message where a part fails.
std::string pageTextTable(std::span<const std::uint8_t> bytes, bool partsRead, std::string& joined) {
    try {
        for (std::size_t part = 0; part < kPageParts; ++part) {
            const std::vector<std::uint8_t> read =
                partsRead ? bytesAPartReads(bytes, part) : std::vector<std::uint8_t>{};
            const web::HufPart made =
                web::formatHufPart(partsRead ? std::span<const std::uint8_t>(read) : bytes, part, kPageParts);
            FUZZ_CHECK(made.starts.size() == made.ids.size() + 1 && made.starts.back() == made.lines.size());
            joined.append(made.lines.begin(), made.lines.end());
        }
    } catch (const Error& error) {
        return error.what();
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string pageTable;
    const std::string pageFailure = pageTextTable({data, size}, false, pageTable);
    std::string readTable;
    FUZZ_CHECK(pageTextTable({data, size}, true, readTable) == pageFailure && readTable == pageTable);
    huf::MemoryStream file;
    file.assign(std::vector<std::uint8_t>(data, data + size));
    huf::THufFile table;
    try {
        table.Open(file);
    } catch (const Error&) {
        return 0;
    }

    const auto entries = static_cast<std::size_t>(table.stringCount);
    FUZZ_CHECK(table.table.size() == entries && table.ids.size() == entries && table.texts.size() == entries);
    FUZZ_CHECK(table.packedData.size() == static_cast<std::size_t>(table.dataSize));
    // Every code is at least one bit long, so no decoding can yield more code
    // units than the packed stream has bits.
    const std::size_t streamBits = table.packedData.size() * 8;
    std::size_t units = 0;
    for (const std::u16string_view text : table.texts) {
        units += text.size();
    }
    FUZZ_CHECK(units <= streamBits);
    FUZZ_CHECK(table.plainData.size() <= streamBits * 2);

    // U+FFFF is the one code unit a text table cannot carry back.
    const bool exportable = std::none_of(table.texts.begin(), table.texts.end(), [](std::u16string_view text) {
        return text.find(u'\uFFFF') != std::u16string::npos;
    });
    const std::string exported = HufCsv::formatTextTable(table.ids, table.texts);
    {
        const huf::EntryStream stream({data, size}, HufCsv::writeFixedForm);
        HufCsv::RunLines lines(stream);
        std::string streamed(HufCsv::kHeaderLine);
        // Runs of a few entries, so that small inputs still span several.
        for (std::size_t first = 0; first < entries; first += 3) {
            lines.format({first, std::min(entries, first + 3)});
            lines.writeOut(
                [&streamed](std::span<const std::uint8_t> bytes) { streamed.append(bytes.begin(), bytes.end()); });
        }
        FUZZ_CHECK(streamed == exported);
    }
    FUZZ_CHECK(pageFailure.empty() && pageTable == exported);
    if (exportable) {
        const HufCsv::TextTable imported = HufCsv::parseTextTable(exported);
        FUZZ_CHECK(imported.ids == table.ids && imported.texts == table.texts);
    }
    return 0;
}
