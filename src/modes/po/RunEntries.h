// The active entries of one run of a PO file, written whole, each with its
// msgid and msgstr strings decoded straight into place. A HUF file's texts
// are decoded as the text table's export does it (HufCsv/RunLines.h): the
// entries' bytes of the packed stream are read, and two lanes, each for
// half of the run, write their entries side by side, an entry's source
// text and then its translation, through the decoders' lookups with the PO
// forms of their codes: each lane through the tree of the table whose text
// it stands at, so that the lanes go on together whichever tables' texts
// they stand at. A lane leaves that fast path at
// the end of each text and at the few units whose form depends on the
// units after them ("#", a surrogate, a line break), which are decoded as
// code units and written together (PoForms.h). A table whose texts are
// held as code units is written from them.
//
// A string that turns out to span lines gets its "" line put in front when
// its first inner line break is met: only that first line is moved, and no
// entry is copied from elsewhere to assemble it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vellicord/base/LineBlock.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/decode/CodeDecoder.h"
#include "vellicord/huf/memory/CodeUnitBuffer.h"
#include "vellicord/huf/memory/WideStringArray.h"
#include "vellicord/huf/stream/EntryRuns.h"
#include "vellicord/huf/stream/EntryStream.h"
#include "vellicord/modes/po/MakePo.h"
#include "vellicord/po/PoForms.h"

namespace vellicord::po {

// Where a table's texts come from: a HUF file's entries, opened with
// writePoCodeForm, or texts held as code units.
struct TableTexts {
    const huf::EntryStream* stream = nullptr;
    const huf::WideStringArray* units = nullptr;
};

struct ActiveEntries;

class RunEntries {
public:
    // The entries, which must stay as they are while this is in use.
    explicit RunEntries(const ActiveEntries& entries);

    // Writes the entries [first, end), each after a blank line, and counts
    // them. Fails with the message of the first text, in entry order, that
    // a PO file cannot carry.
    void write(std::size_t first, std::size_t end);
    // The bytes written, in order, lane after lane.
    template <typename Write>
    void writeOut(Write&& write) const {
        for (const Lane& lane : lanes_) write(lane.bytes.bytes());
    }
    // Adds the counts of the entries written to report.
    void addCounts(PoReport& report) const;

private:
    // The lanes go on as a pair (huf::CodeDecoder::mixedFormRounds).
    static constexpr std::size_t kLanes = huf::kRunLanes;
    static_assert(kLanes == 2);
    static constexpr std::size_t kRoundsRoom = huf::kLaneRounds * huf::CodeDecoder::kFormRoom;
    // The "" line before the lines of a string that spans them.
    static constexpr std::string_view kLinesStart = "\"\"\n";
    // How many entries ahead their places are asked for where the entries
    // lie apart: a place takes longer to come from memory than an entry to
    // handle.
    static constexpr std::size_t kAhead = 16;
    // Entries of a file whose bytes lie at most this far apart are read
    // together, with the bytes between them.
    static constexpr std::uint64_t kClusterGap = 4096;

    enum Side : std::size_t { kSource = 0, kTranslation = 1, kSides = 2 };

    // One table's texts for the run's entries: the bytes of its packed
    // stream that they take, and their bits within them.
    struct Window {
        TableTexts texts;
        // Entries that follow one another in the table (a stretch of the
        // source, or its partners in the same order) are read as one
        // window; any others in clusters, with their bits listed.
        bool consecutive = false;
        std::uint32_t firstEntry = 0;
        huf::EntryWindow window;
        std::vector<huf::CodeDecoder::BitRange> ranges;
        // The entries with bits, by where their bits start.
        std::vector<std::uint32_t> byStart;
        std::vector<std::uint8_t> buffer;
        std::span<const std::uint8_t> bytes;
        std::uint64_t start = 0;
        std::uint64_t wordEnd = 0;

        void read(std::span<const std::uint32_t> entries);
        // The bits of the k-th entry, from the window's start.
        huf::CodeDecoder::BitRange rangeOf(std::size_t k) const;
        void gather(const huf::EntryStream& stream);
        const huf::CodeDecoder& codes() const { return texts.stream->codes(); }
    };

    // Where a lane stands in its entry.
    enum class Stage { between, source, translation };

    struct Lane {
        std::size_t next = 0;
        std::size_t end = 0;
        // The entry under way (in the run), its stage and the side of its
        // text under way.
        std::size_t current = 0;
        Stage stage = Stage::between;
        Side side = kSource;
        // Offsets in bytes: of the string's opening quote, and of its body.
        std::size_t stringStart = 0;
        std::size_t body = 0;
        TextShape shape;
        TextShape sourceShape;
        huf::CodeDecoder::FormLane form;
        LineBlock bytes;
        huf::CodeUnitBuffer rest;
        PoReport report;
        // The first text, in the lane's order, that a PO file cannot carry.
        std::optional<std::string> failure;
    };

    // The k-th entry's partner in the translation, or model::kNoPartner.
    std::uint32_t partnerOf(std::size_t k) const;
    bool goOn(Lane& lane);
    void writeFrame(Lane& lane);
    bool openText(Lane& lane, Side side);
    void closeText(Lane& lane);
    void putLinesStart(Lane& lane);
    void writeUnits(Lane& lane, std::u16string_view units, bool atStart);
    bool afterRounds(Lane& lane);
    bool stepSlowly(Lane& lane);

    const ActiveEntries& entries_;
    std::size_t first_ = 0;
    std::vector<std::uint32_t> indices_;
    Window windows_[kSides];
    Lane lanes_[kLanes];
};

}  // namespace vellicord::po
