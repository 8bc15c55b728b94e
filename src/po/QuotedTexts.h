// The quoted PO strings of the texts of a list of entries, as msgid or
// msgstr take them: "text" or, for a text that spans lines, "" and its
// lines. A HUF file's texts are decoded straight into these bytes, as the
// text table's export does it (HufCsv/RunLines.h): the entries' bytes of
// the packed stream are read, and the texts are decoded in two lanes, each
// for half of the list, side by side, through the decoder's lookups with
// the PO forms of their codes. A lane leaves that fast path at the end of
// each text and at the few units whose form depends on the units after
// them ("#", a surrogate, a line break), which are decoded as code units
// and written together (PoForms.h). A table whose texts are held as code
// units is written from them.
//
// Each string is written behind three spare bytes, where the "" line goes
// when a line break turns up before the text's end: no text is moved or
// scanned twice for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "HufCsv/RunLines.h"
#include "huf/HufFile.h"
#include "huf/decode/CodeDecoder.h"
#include "huf/decode/EntryDecoder.h"
#include "huf/memory/CodeUnitBuffer.h"
#include "huf/memory/WideStringArray.h"
#include "po/PoForms.h"

namespace po {

// Where a table's texts come from: a HUF file's packed stream with a
// decoder made with writePoCodeForm, or texts held as code units.
struct TableTexts {
    const huf::THufFile* file = nullptr;
    const huf::EntryDecoder* decoder = nullptr;
    HufCsv::PackedStream packed;
    const huf::WideStringArray* units = nullptr;
};

class QuotedTexts {
public:
    // The texts, which must stay as they are while this is in use.
    explicit QuotedTexts(const TableTexts& texts);

    // Writes the strings of these entries' texts; an entry of kNoPartner
    // (IdPairing.h) gets the empty string.
    void quote(std::span<const std::uint32_t> entries);

    // The k-th entry's string, with its line end.
    std::string_view string(std::size_t k) const;
    const TextShape& shape(std::size_t k) const { return quoted_[k].shape; }
    bool empty(std::size_t k) const { return quoted_[k].empty; }

private:
    static constexpr std::size_t kLanes = 2;
    static constexpr std::size_t kRounds = 64;
    static constexpr std::size_t kRoundsRoom = kRounds * huf::CodeDecoder::kFormRoom;
    // The "" line before the lines of a string that spans them.
    static constexpr std::string_view kLinesStart = "\"\"\n";
    // Entries of a file whose bytes lie at most this far apart are read
    // together, with the bytes between them.
    static constexpr std::uint64_t kClusterGap = 4096;

    struct Quoted {
        std::size_t lane = 0;
        // Offsets in the lane's block: of the spare bytes, and of the end.
        std::size_t start = 0;
        std::size_t end = 0;
        bool empty = true;
        TextShape shape;
    };

    struct Lane {
        std::size_t next = 0;
        std::size_t end = 0;
        // The text under way, and where its units' forms begin.
        std::size_t current = 0;
        std::size_t body = 0;
        huf::CodeDecoder::FormLane form;
        HufCsv::LineBlock strings;
        huf::CodeUnitBuffer rest;
    };

    void quoteUnits(std::span<const std::uint32_t> entries);
    void readWindow(std::span<const std::uint32_t> entries);
    void beginString(Lane& lane, std::size_t k, std::size_t index);
    void endString(Lane& lane);
    bool startNextText(Lane& lane);
    bool afterRounds(const std::uint8_t* stream, std::uint64_t wordEnd, Lane& lane);
    bool stepSlowly(Lane& lane);
    bool endText(Lane& lane);

    TableTexts texts_;
    std::span<const std::uint32_t> entries_;
    std::vector<Quoted> quoted_;
    std::vector<huf::CodeDecoder::BitRange> ranges_;
    // The entries with bits, by where their bits start.
    std::vector<std::uint32_t> byStart_;
    std::vector<std::uint8_t> windowBytes_;
    std::span<const std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
    Lane lanes_[kLanes];
};

}  // namespace po
