// SSE2 compares and narrows a block at once; the first block that holds
// anything else says where the run ends. The scalar loop takes what is left
// when fewer than a block's units remain.
#include "vellicord/base/PlainRuns.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellicord::text {
namespace {

#if defined(__SSE2__)
__m128i load(const char16_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

__m128i load(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

__m128i equal8(__m128i bytes, char value) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(value));
}

__m128i equal16(__m128i units, char16_t value) {
    return _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(value)));
}
#endif

}  // namespace

std::size_t narrowPlainPoAscii(char* out, const char16_t* in, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // SSE2 compares only signed: adding 0x8000 - 0x20 (with wrap-round)
    // moves 0x20..0x7F to the lowest values, so one compare finds every
    // unit outside it, control characters and non-ASCII alike.
    const __m128i shift = _mm_set1_epi16(static_cast<short>(0x8000 - 0x20));
    const __m128i lastPlain = _mm_set1_epi16(static_cast<short>(0x8000 - 0x20 + 0x7F));
    for (; i + 8 <= count; i += 8) {
        const __m128i units = load(in + i);
        const __m128i outside = _mm_cmpgt_epi16(_mm_add_epi16(units, shift), lastPlain);
        const __m128i special =
            _mm_or_si128(_mm_or_si128(equal16(units, u'"'), equal16(units, u'\\')), equal16(units, u'#'));
        // All eight bytes are stored; those past the run are written over
        // later, and the caller's room covers them.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(units, units));
        const auto stop = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(outside, special)));
        if (stop != 0) return i + static_cast<std::size_t>(__builtin_ctz(stop)) / 2;
    }
#endif
    for (; i < count && isPlainPoAscii(in[i]); ++i) out[i] = static_cast<char>(in[i]);
    return i;
}

std::size_t findLineFeed(const char16_t* text, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) {
        const auto breaks = static_cast<unsigned>(_mm_movemask_epi8(equal16(load(text + i), u'\n')));
        if (breaks != 0) return i + static_cast<std::size_t>(__builtin_ctz(breaks)) / 2;
    }
#endif
    while (i < count && text[i] != u'\n') ++i;
    return i;
}

std::size_t findQuoteOrBackslash(const char* text, std::size_t count, bool& unusual) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
        const __m128i bytes = load(text + i);
        const auto stop =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(equal8(bytes, '"'), equal8(bytes, '\\'))));
        // needsCheck(): the top bit of a byte that is not ASCII, or a NUL.
        const auto odd = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(bytes, equal8(bytes, '\0'))));
        if (stop != 0) {
            const auto at = static_cast<unsigned>(__builtin_ctz(stop));
            unusual = unusual || (odd & ((1u << at) - 1)) != 0;
            return i + at;
        }
        unusual = unusual || odd != 0;
    }
#endif
    for (; i < count && text[i] != '"' && text[i] != '\\'; ++i) {
        unusual = unusual || needsCheck(static_cast<unsigned char>(text[i]));
    }
    return i;
}

}  // namespace vellicord::text
