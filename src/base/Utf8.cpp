// Bytes are classified by their lead byte, then the continuation bytes are
// checked against the ranges that exclude overlong forms and surrogates.
// Where the processor has SSE2 (every x86-64 does), sixteen bytes are
// checked at once for every rule, and a block that breaks one, as well as
// the few bytes at the end of a short text, is walked byte by byte from the
// start of its first sequence, which finds the fault's position: the
// blocks only say that all is well, so the fast way never decides where a
// fault lies. Byte by byte, the two- and three-byte forms of the common
// scripts take a short way first, and runs of ASCII are skipped many bytes
// at a time.
#include "vellicord/base/Utf8.h"

#include "vellicord/base/Utf16.h"
#include "vellicord/base/Utf8Form.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellicord::text {
namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// How many bytes from the start of bytes are ASCII, at least up to the
// first that is not (it may stop earlier near the end).
std::size_t skipAscii(const unsigned char* bytes, std::size_t size) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; size - i >= 16; i += 16) {
        const auto high =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i))));
        if (high != 0) return i + static_cast<std::size_t>(__builtin_ctz(high));
    }
#else
    for (; size - i >= 8; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        if ((word & 0x8080808080808080u) != 0) break;
    }
#endif
    while (i < size && bytes[i] < 0x80) ++i;
    return i;
}

// The first fault at or after i, byte by byte, where i starts a sequence.
std::size_t firstFaultFrom(const unsigned char* bytes, std::size_t size, std::size_t i) {
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            i += skipAscii(bytes + i, size - i);
            continue;
        }
        const std::size_t left = size - i;
        if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && isContinuation(bytes[i + 1])) {
            i += 2;
            continue;
        }
        // E0 and ED have narrower second bytes (no overlong forms, no
        // surrogates); every other three-byte lead takes any continuation.
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && left >= 3 && isContinuation(bytes[i + 1]) &&
            isContinuation(bytes[i + 2])) {
            i += 3;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return i;
        }
        if (left < length) return i;
        if (bytes[i + 1] < low || bytes[i + 1] > high) return i;
        for (std::size_t k = 2; k < length; ++k) {
            if (!isContinuation(bytes[i + k])) return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

// Where the sequence under way at i starts: at the last lead among the
// three bytes before i when its sequence reaches i, else at i. The bytes
// before i must be valid so far.
std::size_t sequenceStart(const unsigned char* bytes, std::size_t i) {
    for (std::size_t back = 1; back <= 3 && back <= i; ++back) {
        const unsigned char byte = bytes[i - back];
        if (!isContinuation(byte)) return byte >= 0xC0 ? i - back : i;
    }
    return i;
}

#if defined(__SSE2__)
// SSE2 compares bytes as signed numbers only: with their top bit flipped,
// they compare as unsigned ones do, against flipped bounds.
__m128i flipped(__m128i bytes) {
    return _mm_xor_si128(bytes, _mm_set1_epi8(static_cast<char>(0x80)));
}

__m128i above(__m128i flippedBytes, unsigned bound) {
    return _mm_cmpgt_epi8(flippedBytes, _mm_set1_epi8(static_cast<char>(bound ^ 0x80)));
}

__m128i below(__m128i flippedBytes, unsigned bound) {
    return _mm_cmplt_epi8(flippedBytes, _mm_set1_epi8(static_cast<char>(bound ^ 0x80)));
}

__m128i equal(__m128i flippedBytes, unsigned value) {
    return _mm_cmpeq_epi8(flippedBytes, _mm_set1_epi8(static_cast<char>(value ^ 0x80)));
}

// Whether sixteen bytes, after the sixteen before them (flipped, both),
// break a rule: a byte must be a continuation exactly where one of the
// three before it is a lead that asks for it; C0, C1 and F5 to FF never
// stand; after E0, ED, F0 and F4 the continuation lies in a narrower range
// (no overlong forms, no surrogates, nothing past U+10FFFF). A lead whose
// continuations lie past the block is the next block's to check.
bool breaksRules(__m128i block, __m128i before) {
    const __m128i back1 = _mm_or_si128(_mm_slli_si128(block, 1), _mm_srli_si128(before, 15));
    const __m128i back2 = _mm_or_si128(_mm_slli_si128(block, 2), _mm_srli_si128(before, 14));
    const __m128i back3 = _mm_or_si128(_mm_slli_si128(block, 3), _mm_srli_si128(before, 13));
    const __m128i continuation = _mm_andnot_si128(above(block, 0xBF), above(block, 0x7F));
    const __m128i asked = _mm_or_si128(_mm_or_si128(above(back1, 0xBF), above(back2, 0xDF)), above(back3, 0xEF));
    const __m128i badLead = _mm_or_si128(_mm_or_si128(equal(block, 0xC0), equal(block, 0xC1)), above(block, 0xF4));
    const __m128i narrow = _mm_or_si128(_mm_or_si128(_mm_and_si128(equal(back1, 0xE0), below(block, 0xA0)),
                                                     _mm_and_si128(equal(back1, 0xED), above(block, 0x9F))),
                                        _mm_or_si128(_mm_and_si128(equal(back1, 0xF0), below(block, 0x90)),
                                                     _mm_and_si128(equal(back1, 0xF4), above(block, 0x8F))));
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_xor_si128(continuation, asked), badLead), narrow)) != 0;
}

__m128i loadFlipped(const unsigned char* at) {
    return flipped(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}
#endif

}  // namespace

std::size_t findInvalidUtf8(std::string_view text) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // The text is taken as if ASCII stood before it.
    __m128i before = flipped(_mm_setzero_si128());
    for (; size - i >= 16; i += 16) {
        const __m128i block = loadFlipped(bytes + i);
        if (breaksRules(block, before)) return firstFaultFrom(bytes, size, sequenceStart(bytes, i));
        before = block;
    }
    // The last sixteen bytes once more, after the three before them, and
    // no lead among the last three that asks for bytes past the end.
    if (i < size && size >= 19) {
        const std::size_t last = size - 16;
        const __m128i lastBefore = _mm_slli_si128(loadFlipped(bytes + size - 19), 13);
        const bool cutShort = bytes[size - 1] >= 0xC0 || bytes[size - 2] >= 0xE0 || bytes[size - 3] >= 0xF0;
        if (!cutShort && !breaksRules(loadFlipped(bytes + last), lastBefore)) return std::string_view::npos;
        return firstFaultFrom(bytes, size, sequenceStart(bytes, last));
    }
    i = sequenceStart(bytes, i);
#endif
    return firstFaultFrom(bytes, size, i);
}

std::u16string utf16Of(std::string_view utf8) {
    std::u16string units(utf8.size(), u'\0');
    char16_t* const first = units.data();
    char16_t* o = first;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        const unsigned char lead = *p;
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (end - p < length) break;
        char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        for (int k = 1; k < length; ++k) value = value << 6 | (p[k] & 0x3Fu);
        o = value < 0x10000 ? (*o = static_cast<char16_t>(value), o + 1) : writeSurrogates(o, value);
        p += length;
    }
    units.resize(static_cast<std::size_t>(o - first));
    return units;
}

bool appendUtf8(std::u16string_view text, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + 3 * text.size());
    char* o = out.data() + start;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (isSurrogate(text[i])) {
            if (!isHighSurrogate(text[i]) || i + 1 >= text.size() || !isLowSurrogate(text[i + 1])) return false;
            c = joinSurrogates(text[i], text[i + 1]);
            ++i;
        }
        o = writeUtf8(o, c);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return true;
}

}  // namespace vellicord::text
