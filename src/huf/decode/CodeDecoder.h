// Decoding a bit range of the packed stream through the tree, several codes
// per step. A table at the root, indexed by the next kRootBits bits, says
// which whole codes start there; a code longer than that continues in a
// smaller table for the node it has reached, and so on. Bits near the end of
// a range and trees that a file may have damaged (links of -1, indexes
// outside the table, cycles) fall back to a walk of one bit at a time, which
// refuses a link outside the node table when it gets to it, as the plain walk
// does. Tables are made once per node at most, so no tree can make them loop.
// For a caller that writes bytes, the lookups can also carry the byte forms
// of their codes (the export's escaped UTF-8), so that texts are decoded
// straight into those bytes, several ranges side by side.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/memory/CodeUnitBuffer.h"

namespace vellicord::huf {

// Whether a child link names a node of the table (not -1, not past it).
inline bool validLink(const HufNodeTable& nodes, std::int16_t link) {
    return link >= 0 && static_cast<std::size_t>(link) < nodes.size();
}

class CodeDecoder {
public:
    static constexpr unsigned kRootBits = 11;
    static constexpr unsigned kInnerBits = 6;
    // Enough tables for the deepest codes of any usable tree; a damaged tree
    // that would need more decodes the rest bit by bit.
    static constexpr std::size_t kMaxTables = 8192;
    // The most lookups all tables together can hold: the root's and, at
    // most kInnerBits wide, every other one's.
    static constexpr std::uint64_t kMaxLookups =
        (std::uint64_t{1} << kRootBits) + (kMaxTables - 1) * (std::uint64_t{1} << kInnerBits);
    // Code units a round may store per cursor, of which it keeps its codes'.
    static constexpr std::size_t kUnitRoom = 3;
    // Lookups made between two checks of the output's room.
    static constexpr std::size_t kBatch = 256;
    static constexpr std::size_t kBatchRoom = kUnitRoom * kBatch;

    // Decoding straight into bytes: formOf writes a code unit's form, of
    // at most three bytes, and returns its length, or 0 for a unit whose
    // form it cannot give alone. With it, the lookups also hold the forms of
    // their codes, and the form rounds below stop before such a unit.
    using FormFunction = std::size_t (*)(char16_t unit, char* form);

    explicit CodeDecoder(const HufNodeTable& nodes, std::uint16_t rootIndex, FormFunction formOf = nullptr);

    // A Cursor::table: its first lookup in the low 32 bits, and the mask of
    // the bits it is indexed by in the high ones, so that one register leads
    // a step to its lookup with one add and one and (indexIn).
    static constexpr std::uint64_t kRootTable = ((std::uint64_t{1} << kRootBits) - 1) << 32;
    static_assert(kMaxLookups <= (std::uint64_t{1} << 32),
                  "a table's first lookup fits 32 bits: the low half here, two code units in a Lookup");

    // Appends the code units of every code completed in the bits
    // [start, start + count) of the stream; a code still unfinished at the
    // end is dropped. Returns whether the range ended between two codes.
    // The range must lie within the stream.
    bool decode(std::span<const std::uint8_t> stream, std::uint64_t start, std::uint64_t count,
                CodeUnitBuffer& out) const;

    struct BitRange {
        std::uint64_t start = 0;
        std::uint64_t count = 0;
    };
    // Where the decoding of one range stands: its next bit, its end, and
    // the table the next lookup is made in.
    struct Cursor {
        std::uint64_t position = 0;
        std::uint64_t end = 0;
        // The table of the next lookup, in one register.
        std::uint64_t table = kRootTable;
    };
    // Sets the cursor at the start of a range; false when the range has
    // nothing to decode. Fails for a root outside the node table.
    bool start(BitRange range, Cursor& cursor) const;
    // Decodes the rest of a range as decode() does. Returns whether the
    // range ended between two codes.
    bool decodeRest(std::span<const std::uint8_t> stream, Cursor& cursor, CodeUnitBuffer& out) const;
    // One step of the range, checked against its end and the stream's: the
    // next lookup's codes, or one code walked bit by bit where the lookup
    // cannot be taken whole. False when that code is unfinished at the end
    // of the range (and dropped).
    bool step(std::span<const std::uint8_t> stream, Cursor& cursor, CodeUnitBuffer& out) const;
    // For a caller whose byte form of a code unit depends on the units after
    // it: steps into out (emptied first) until each unit has the followers
    // unitsAfter(unit) asks for, or the range ends. Returns whether the
    // range goes on.
    template <typename UnitsAfter>
    bool stepUntilSettled(std::span<const std::uint8_t> stream, Cursor& cursor, CodeUnitBuffer& out,
                          UnitsAfter unitsAfter) const {
        out.resize(0);
        std::size_t needed = 0;
        bool goesOn = true;
        do {
            const std::size_t before = out.size();
            goesOn = step(stream, cursor, out) && cursor.position < cursor.end;
            for (std::size_t k = before; k < out.size(); ++k) {
                needed = std::max(needed, k + 1 + static_cast<std::size_t>(unitsAfter(out.data()[k])));
            }
        } while (goesOn && out.size() < needed);
        return goesOn;
    }
    // The first bit at which a whole word can no longer be loaded.
    static std::uint64_t wordEnd(std::span<const std::uint8_t> stream) {
        return stream.size() >= 8 ? stream.size() * 8 - 63 : 0;
    }

    // Bytes a round may store per cursor, of which it keeps the forms'.
    static constexpr std::size_t kFormRoom = 8;
    // A cursor, and where its codes go: byte forms or code units.
    template <typename Unit>
    struct Lane {
        Cursor cursor;
        Unit* out = nullptr;
    };
    using FormLane = Lane<char>;
    using UnitLane = Lane<char16_t>;
    // Takes whole lookups, at most `count` for each of N cursors in step,
    // while every cursor can take its next one whole and load its bits as a
    // word; the code units go to out, which moves on. (N is 1 or 2.)
    template <std::size_t N>
    void unitRounds(const std::uint8_t* stream, std::uint64_t wordEnd, UnitLane* const (&lanes)[N],
                    std::size_t count) const;
    bool canTake(const std::uint8_t* stream, std::uint64_t wordEnd, const Cursor& cursor) const;
    // Takes whole lookups, at most `count` for each of N cursors in step,
    // while every cursor can take its next one whole, with forms for all of
    // its codes, and load its bits as a word; the forms go to out, which
    // moves on. (N is 1 or 2.)
    template <std::size_t N>
    void formRounds(const std::uint8_t* stream, std::uint64_t wordEnd, FormLane* const (&lanes)[N],
                    std::size_t count) const;
    bool canTakeForm(const std::uint8_t* stream, std::uint64_t wordEnd, const Cursor& cursor) const;
    // A cursor with the decoder and the stream it decodes.
    struct MixedLane {
        const CodeDecoder* codes = nullptr;
        const std::uint8_t* stream = nullptr;
        std::uint64_t wordEnd = 0;
        FormLane* lane = nullptr;
    };
    // formRounds for two cursors that each decode a stream of their own
    // through a tree of their own: texts of two tables side by side.
    static void mixedFormRounds(const MixedLane (&lanes)[2], std::size_t count);
    // Where a range's next lookup cannot be taken whole because its last
    // codes run past the end of the range, takes the codes that end within
    // it and drops the unfinished rest. Returns whether the range is done;
    // otherwise nothing was taken, and decodeRest() takes the rest.
    bool finishForms(std::span<const std::uint8_t> stream, Cursor& cursor, char*& out) const;

    // Room enough to decode ranges of this many bits in all into one buffer
    // without growing it: the most code units they can give, and the slack
    // that decode() asks for beyond what it writes.
    std::uint64_t roomFor(std::uint64_t bits) const { return bits / shortestCode_ + kBatchRoom; }

    // Whether no range of any stream can make decode() fail: every walk from
    // the root meets only links inside the node table.
    bool cannotFail() const { return cannotFail_; }

private:
    // What the next bits of a window, walked from a table's node, give: up
    // to three whole codes, or (codes 0, bits > 0) a code that goes on in
    // the table whose first lookup and mask the entry holds, or (codes 0,
    // bits 0) a walk bit by bit. The next table is in the entry itself so
    // that a step waits for one load only.
    // Where a code goes on, symbols holds the next Cursor::table: the
    // first lookup's low and high 16 bits and the mask.
    struct Lookup {
        char16_t symbols[kUnitRoom];
        std::uint8_t codes;
        std::uint8_t bits;
        std::uint64_t nextTable() const {
            return (symbols[0] | (static_cast<std::uint64_t>(symbols[1]) << 16)) |
                   (static_cast<std::uint64_t>(symbols[2]) << 32);
        }
        static Lookup goingOn(std::size_t first, unsigned width, unsigned bits) {
            return {{static_cast<char16_t>(first & 0xFFFF), static_cast<char16_t>(first >> 16),
                     static_cast<char16_t>((1u << width) - 1)},
                    0,
                    static_cast<std::uint8_t>(bits)};
        }
    };
    static_assert(kRootBits <= 16 && kInnerBits <= 16, "a table's mask fits one code unit (and the high half)");
    // Eight bytes a lookup, so that a step loads one and copies its code
    // units with one store.
    static_assert(sizeof(Lookup) == 8);
    struct Table {
        std::size_t first;  // its first lookup
        unsigned width;     // bits it is indexed by
        std::size_t node;   // the node its walks start from
    };
    // A lookup for decoding into bytes: the forms of its first codes one
    // after another, as many as fit its six bytes and up to the first code
    // without a form, or (length 0) where the code goes on: the next
    // Cursor::table, its first lookup in bytes 0 to 3 and its mask in byte
    // 4. Bits 0 where the lookup cannot be taken (its first code has no
    // form, or it is walked bit by bit). Eight bytes, half a lookup with
    // room for three forms, so that the forms of the two trees a PO file's
    // lanes go through stay in the processor's caches together; six bytes
    // still take two characters of three bytes each, as CJK tables'
    // frequent short codes come in pairs.
    struct Form {
        char bytes[6];
        std::uint8_t length;
        std::uint8_t bits;
    };
    // The whole entry is stored with one 8-byte copy, and the next table
    // loaded with one 8-byte load.
    static_assert(sizeof(Form) == 8 && sizeof(Form) <= kFormRoom);
    static constexpr std::size_t kFormBytes = sizeof(Form::bytes);
    // The bytes of a form that hold the next Cursor::table.
    static constexpr std::size_t kNextTableBytes = 5;
    static_assert(kNextTableBytes <= kFormBytes);
    static_assert(kInnerBits <= 8, "a table the root leads on to has a mask of one byte");
    // For the last lookup of a range, which may be taken in part: how many
    // codes its form holds, and where each ends, in bits from the window's
    // start (low four) and in bytes of the forms (high four). Apart from
    // the forms, as the loops never read it.
    struct FormEnds {
        std::uint8_t codes;
        std::uint8_t ends[3];

        static constexpr unsigned kEndBitsWidth = 4;
        static std::uint8_t codeEnd(unsigned bits, unsigned bytes) {
            return static_cast<std::uint8_t>(bits | (bytes << kEndBitsWidth));
        }
        static unsigned endBits(std::uint8_t end) { return end & ((1u << kEndBitsWidth) - 1); }
        static unsigned endBytes(std::uint8_t end) { return end >> kEndBitsWidth; }
    };
    static_assert(kRootBits < (1u << FormEnds::kEndBitsWidth) && kInnerBits < (1u << FormEnds::kEndBitsWidth),
                  "a code's end in bits, at most a table's width, fits the low four bits");
    static_assert(kFormBytes < (1u << (8 - FormEnds::kEndBitsWidth)),
                  "a code's end in bytes, at most the forms' length, fits the high four bits");
    // Where in lookups_ or forms_ the bits at the start of a window lead.
    static std::size_t indexIn(std::uint64_t table, std::uint64_t bits) {
        return static_cast<std::uint32_t>(table) + (bits & (table >> 32));
    }
    static std::size_t lookupIndex(const std::uint8_t* stream, const Cursor& cursor);
    static bool fits(const Lookup& lookup, const Cursor& cursor);
    static bool fits(const Form& form, const Cursor& cursor);
    static void take(const Lookup& lookup, Cursor& cursor, char16_t*& out);
    static void take(const Form& form, Cursor& cursor, char*& out);
    // The loop of unitRounds and formRounds, over lookups or forms.
    template <typename Entry, typename Unit, std::size_t N>
    static void roundsOver(const Entry* entries, const std::uint8_t* stream, std::uint64_t wordEnd,
                           Lane<Unit>* const (&lanes)[N], std::size_t count);
    // The rest of a range, step by step.
    bool finishRange(std::span<const std::uint8_t> stream, Cursor& cursor, CodeUnitBuffer& out) const;

    // Where each code of a lookup ends, in bits from the window's start.
    using CodeEnds = std::array<std::uint8_t, 3>;
    void buildTables(FormFunction formOf);
    void fillTable(std::size_t index, const std::vector<std::uint8_t>& heights, std::vector<std::int32_t>& tableOfNode,
                   std::vector<CodeEnds>& codeEnds);
    void buildForms(FormFunction formOf, const std::vector<CodeEnds>& codeEnds);
    enum class Step { symbol, unfinished };
    // The node whose table starts at this lookup.
    std::size_t nodeOfTable(std::size_t first) const;
    // The rest of a code from the given node, bit by bit, within [position, end).
    Step walkOneCode(std::size_t node, std::span<const std::uint8_t> stream, std::uint64_t& position, std::uint64_t end,
                     char16_t& symbol) const;

    const HufNodeTable& nodes_;
    std::size_t root_;
    std::uint64_t shortestCode_ = 1;
    bool cannotFail_ = true;
    std::vector<Table> tables_;
    std::vector<Lookup> lookups_;
    std::vector<Form> forms_;
    std::vector<FormEnds> formEnds_;
};

}  // namespace vellicord::huf
