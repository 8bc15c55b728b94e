// SSE2 compares and converts a block at once; the first block that holds
// anything else says where the run ends. The scalar loop takes what is left
// when fewer than a block's characters remain.
#include "vellicord/base/AsciiRuns.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellicord::text {
namespace {

// Scalar test for the widening direction: any byte below 0x80 other than "#" passes, so NUL, TAB,
// CR and LF are copied as they come.
bool plainByte(char byte) {
    return static_cast<unsigned char>(byte) < 0x80 && byte != '#';
}

#if defined(__SSE2__)
__m128i load(const void* at) {
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

// Each 16-bit lane equal to value becomes 0xFFFF and every other lane 0, ready to be combined into
// a mask.
__m128i equal16(__m128i units, char16_t value) {
    return _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(value)));
}

__m128i equal8(__m128i bytes, char value) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(value));
}
#endif

}  // namespace

std::size_t narrowPlainAscii(char* out, const char16_t* in, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // A code unit is ASCII only when none of these bits is set; for example 0x00E9 & 0xFF80 is
    // 0x0080, so é is not plain.
    const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; i + 8 <= count; i += 8) {
        const __m128i units = load(in + i);
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, highBits), zero);
        const __m128i special =
            _mm_or_si128(_mm_or_si128(equal16(units, 0x00), equal16(units, 0x09)),
                         _mm_or_si128(_mm_or_si128(equal16(units, 0x0A), equal16(units, 0x0D)), equal16(units, u'#')));
        // All eight bytes are stored; those past the run are written over
        // later, and the caller's room covers them.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(units, units));
        const auto plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, ascii)));
        // The byte mask carries two bits per code unit, so 0xFFFF means all eight passed. If units
        // 0 to 2 pass and unit 3 is "#", bits 0 to 5 are set, the lowest clear bit of ~plain is
        // bit 6, and 6 / 2 gives 3.
        if (plain != 0xFFFF) return i + static_cast<std::size_t>(__builtin_ctz(~plain)) / 2;
    }
#endif
    // Finishes the last few units, or the whole count without SSE2.
    for (; i < count && isPlainAscii(in[i]); ++i) out[i] = static_cast<char>(in[i]);
    return i;
}

std::size_t widenPlainAscii(char16_t* out, const char* in, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i bytes = load(in + i);
        // Interleaving with zero widens each byte to one code unit. All sixteen are stored before
        // the check.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
        // A lane's top bit is set for a byte of 0x80 or more, or for "#", whose compare lane is
        // 0xFF; the lowest set bit gives the stopping index.
        const int stop = _mm_movemask_epi8(_mm_or_si128(bytes, equal8(bytes, '#')));
        if (stop != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(stop)));
    }
#endif
    for (; i < count && plainByte(in[i]); ++i) out[i] = static_cast<char16_t>(in[i]);
    return i;
}

std::size_t findLineBreak(const char* data, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
        const __m128i bytes = load(data + i);
        // Uses the same mask and lowest-bit method to find CR or LF.
        const int breaks = _mm_movemask_epi8(_mm_or_si128(equal8(bytes, '\r'), equal8(bytes, '\n')));
        if (breaks != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(breaks)));
    }
#endif
    while (i < count && data[i] != '\r' && data[i] != '\n') ++i;
    return i;
}

}  // namespace vellicord::text
