// The decoder's loops: whole lookups for as long as a range allows, in code
// units or, side by side for several ranges, in byte forms; and one step at
// a time, checked against the end of the range and of the stream, for the
// last bits of a range and for the walks that tables cannot take.
#include "vellicord/huf/decode/CodeDecoder.h"

#include <algorithm>
#include <cstring>

#include "vellicord/base/Error.h"
#include "vellicord/base/Messages.h"
#include "vellicord/huf/container/ByteOrder.h"

namespace vellicord::huf {
namespace {

[[noreturn]] void failTree() {
    throw Error(messages::kInvalidHuffmanTree);
}

// The stream's bits from position on, at least 57 of them, in the low bits.
std::uint64_t loadBits(const std::uint8_t* stream, std::uint64_t position) {
    return loadLe64(stream + (position >> 3)) >> (position & 7);
}

// The same near the end of the stream, with zeros past it.
std::uint64_t loadBitsNearEnd(std::span<const std::uint8_t> stream, std::uint64_t position) {
    std::uint64_t word = 0;
    const std::size_t first = static_cast<std::size_t>(position >> 3);
    for (std::size_t k = 0; k < 8 && first + k < stream.size(); ++k) {
        word |= static_cast<std::uint64_t>(stream[first + k]) << (8 * k);
    }
    return word >> (position & 7);
}

}  // namespace

CodeDecoder::Step CodeDecoder::walkOneCode(std::size_t node, std::span<const std::uint8_t> stream,
                                           std::uint64_t& position, std::uint64_t end, char16_t& symbol) const {
    while (position < end) {
        const bool one = ((stream[static_cast<std::size_t>(position >> 3)] >> (position & 7)) & 1) != 0;
        ++position;
        const std::int16_t next = one ? nodes_[node].child1 : nodes_[node].child0;
        if (!validLink(nodes_, next)) failTree();
        node = static_cast<std::size_t>(next);
        if (nodes_[node].isLeaf()) {
            symbol = static_cast<char16_t>(nodes_[node].symbol);
            return Step::symbol;
        }
    }
    return Step::unfinished;
}

// The next lookup of a cursor, whether it can be taken whole (all of its
// codes end within the range, and, for bytes, all have forms), and taking
// it: as code units or as byte forms. Inlined into the loops below, so that
// each cursor lives in registers.
[[gnu::always_inline]] inline std::size_t CodeDecoder::lookupIndex(const std::uint8_t* stream, const Cursor& cursor) {
    return indexIn(cursor.table, loadBits(stream, cursor.position));
}

[[gnu::always_inline]] inline bool CodeDecoder::fits(const Lookup& lookup, const Cursor& cursor) {
    return lookup.bits != 0 && lookup.bits <= cursor.end - cursor.position;
}

[[gnu::always_inline]] inline bool CodeDecoder::fits(const Form& form, const Cursor& cursor) {
    return form.bits != 0 && form.bits <= cursor.end - cursor.position;
}

// Without a branch: whether a code ended here is hard to predict in tables
// of many long codes.
[[gnu::always_inline]] inline void CodeDecoder::take(const Lookup& lookup, Cursor& cursor, char16_t*& out) {
    std::memcpy(out, lookup.symbols, sizeof lookup.symbols);
    out += lookup.codes;
    cursor.position += lookup.bits;
    cursor.table = lookup.codes != 0 ? kRootTable : lookup.nextTable();
}

// The whole entry is copied, as one store; only its forms' bytes count.
// Its first kNextTableBytes are the next table where the code goes on.
[[gnu::always_inline]] inline void CodeDecoder::take(const Form& form, Cursor& cursor, char*& out) {
    std::uint64_t entry = 0;
    std::memcpy(&entry, &form, sizeof entry);
    std::memcpy(out, &entry, sizeof entry);
    out += form.length;
    cursor.position += form.bits;
    cursor.table = form.length != 0 ? kRootTable : entry & ((std::uint64_t{1} << (8 * kNextTableBytes)) - 1);
}

bool CodeDecoder::canTake(const std::uint8_t* stream, std::uint64_t wordEnd, const Cursor& cursor) const {
    return cursor.position < wordEnd && fits(lookups_[lookupIndex(stream, cursor)], cursor);
}

bool CodeDecoder::finishForms(std::span<const std::uint8_t> stream, Cursor& cursor, char*& out) const {
    if (cursor.position == cursor.end) return true;
    if (cursor.position >= wordEnd(stream)) return false;
    const std::size_t index = lookupIndex(stream.data(), cursor);
    const Form& form = forms_[index];
    const std::uint64_t remaining = cursor.end - cursor.position;
    if (form.bits == 0 || (form.length == 0 && form.bits <= remaining)) return false;
    if (form.length == 0) {
        // A code longer than the lookup's bits, which run past the range.
        cursor.position = cursor.end;
        return true;
    }
    const std::size_t codes = formEnds_[index].codes;
    const std::uint8_t* const ends = formEnds_[index].ends;
    std::size_t whole = 0;
    while (whole < codes && FormEnds::endBits(ends[whole]) <= remaining) ++whole;
    if (whole == codes) return false;
    // The code after the whole ones ends past the range: it is unfinished,
    // and nothing else is left.
    const std::size_t length = whole == 0 ? 0 : FormEnds::endBytes(ends[whole - 1]);
    std::memcpy(out, form.bytes, length);
    out += length;
    cursor.position = cursor.end;
    return true;
}

template <typename Entry, typename Unit, std::size_t N>
void CodeDecoder::roundsOver(const Entry* const entries, const std::uint8_t* stream, std::uint64_t wordEnd,
                             Lane<Unit>* const (&lanes)[N], std::size_t count) {
    // Kept in registers rather than behind pointers, which the stores of the
    // codes (bytes, which may alias anything) would make reload each time.
    Cursor cursor[N];
    Unit* out[N];
#pragma GCC unroll 8
    for (std::size_t k = 0; k < N; ++k) {
        cursor[k] = lanes[k]->cursor;
        out[k] = lanes[k]->out;
    }
    while (count-- > 0) {
        bool whole = true;
        std::size_t index[N];
#pragma GCC unroll 8
        for (std::size_t k = 0; k < N; ++k) whole &= cursor[k].position < wordEnd;
        if (!whole) break;
#pragma GCC unroll 8
        for (std::size_t k = 0; k < N; ++k) {
            index[k] = lookupIndex(stream, cursor[k]);
            whole &= fits(entries[index[k]], cursor[k]);
        }
        if (!whole) break;
#pragma GCC unroll 8
        for (std::size_t k = 0; k < N; ++k) take(entries[index[k]], cursor[k], out[k]);
    }
#pragma GCC unroll 8
    for (std::size_t k = 0; k < N; ++k) {
        lanes[k]->cursor = cursor[k];
        lanes[k]->out = out[k];
    }
}

template <std::size_t N>
void CodeDecoder::unitRounds(const std::uint8_t* stream, std::uint64_t wordEnd, UnitLane* const (&lanes)[N],
                             std::size_t count) const {
    roundsOver(lookups_.data(), stream, wordEnd, lanes, count);
}

template void CodeDecoder::unitRounds<1>(const std::uint8_t*, std::uint64_t, UnitLane* const (&)[1], std::size_t) const;
template void CodeDecoder::unitRounds<2>(const std::uint8_t*, std::uint64_t, UnitLane* const (&)[2], std::size_t) const;

template <std::size_t N>
void CodeDecoder::formRounds(const std::uint8_t* stream, std::uint64_t wordEnd, FormLane* const (&lanes)[N],
                             std::size_t count) const {
    roundsOver(forms_.data(), stream, wordEnd, lanes, count);
}

template void CodeDecoder::formRounds<1>(const std::uint8_t*, std::uint64_t, FormLane* const (&)[1], std::size_t) const;
template void CodeDecoder::formRounds<2>(const std::uint8_t*, std::uint64_t, FormLane* const (&)[2], std::size_t) const;

// The loop of roundsOver with a table and a stream for each cursor; apart
// from it, so that the loop of one decoder keeps its fewer registers.
void CodeDecoder::mixedFormRounds(const MixedLane (&lanes)[2], std::size_t count) {
    constexpr std::size_t N = 2;
    const Form* forms[N];
    const std::uint8_t* stream[N];
    std::uint64_t wordEnd[N];
    Cursor cursor[N];
    char* out[N];
#pragma GCC unroll 8
    for (std::size_t k = 0; k < N; ++k) {
        forms[k] = lanes[k].codes->forms_.data();
        stream[k] = lanes[k].stream;
        wordEnd[k] = lanes[k].wordEnd;
        cursor[k] = lanes[k].lane->cursor;
        out[k] = lanes[k].lane->out;
    }
    while (count-- > 0) {
        bool whole = true;
        std::size_t index[N];
#pragma GCC unroll 8
        for (std::size_t k = 0; k < N; ++k) whole &= cursor[k].position < wordEnd[k];
        if (!whole) break;
#pragma GCC unroll 8
        for (std::size_t k = 0; k < N; ++k) {
            index[k] = lookupIndex(stream[k], cursor[k]);
            whole &= fits(forms[k][index[k]], cursor[k]);
        }
        if (!whole) break;
#pragma GCC unroll 8
        for (std::size_t k = 0; k < N; ++k) take(forms[k][index[k]], cursor[k], out[k]);
    }
#pragma GCC unroll 8
    for (std::size_t k = 0; k < N; ++k) {
        lanes[k].lane->cursor = cursor[k];
        lanes[k].lane->out = out[k];
    }
}

bool CodeDecoder::canTakeForm(const std::uint8_t* stream, std::uint64_t wordEnd, const Cursor& cursor) const {
    return cursor.position < wordEnd && fits(forms_[lookupIndex(stream, cursor)], cursor);
}

bool CodeDecoder::step(std::span<const std::uint8_t> stream, Cursor& cursor, CodeUnitBuffer& out) const {
    const std::uint64_t bits = cursor.position < wordEnd(stream) ? loadBits(stream.data(), cursor.position)
                                                                 : loadBitsNearEnd(stream, cursor.position);
    const Lookup& lookup = lookups_[indexIn(cursor.table, bits)];
    if (fits(lookup, cursor)) {
        char16_t* written = out.room(3);
        take(lookup, cursor, written);
        out.extend(lookup.codes);
        return true;
    }
    char16_t symbol = 0;
    const Step walked =
        walkOneCode(nodeOfTable(static_cast<std::uint32_t>(cursor.table)), stream, cursor.position, cursor.end, symbol);
    cursor.table = kRootTable;
    if (walked == Step::unfinished) return false;
    out.append({&symbol, 1});
    return true;
}

bool CodeDecoder::finishRange(std::span<const std::uint8_t> stream, Cursor& cursor, CodeUnitBuffer& out) const {
    while (cursor.position < cursor.end) {
        if (!step(stream, cursor, out)) return false;
    }
    return cursor.table == kRootTable;
}

bool CodeDecoder::decode(std::span<const std::uint8_t> stream, std::uint64_t first, std::uint64_t count,
                         CodeUnitBuffer& out) const {
    Cursor cursor;
    return !start(BitRange{first, count}, cursor) || decodeRest(stream, cursor, out);
}

bool CodeDecoder::decodeRest(std::span<const std::uint8_t> stream, Cursor& cursor, CodeUnitBuffer& out) const {
    const std::uint64_t wordEnd = CodeDecoder::wordEnd(stream);
    UnitLane lane{cursor};
    UnitLane* const lanes[1] = {&lane};
    while (canTake(stream.data(), wordEnd, lane.cursor)) {
        char16_t* const room = out.room(kBatchRoom);
        lane.out = room;
        unitRounds(stream.data(), wordEnd, lanes, kBatch);
        out.extend(static_cast<std::size_t>(lane.out - room));
    }
    cursor = lane.cursor;
    return finishRange(stream, cursor, out);
}

bool CodeDecoder::start(BitRange range, Cursor& cursor) const {
    if (range.count == 0 || nodes_.empty()) return false;
    if (root_ >= nodes_.size()) failTree();
    cursor = Cursor{range.start, range.start + range.count, kRootTable};
    return true;
}

}  // namespace vellicord::huf
