// Finding one code unit in a text. The rules look for a rare character
// ('%') through texts of hundreds of units, and a scan of one unit at a
// time is most of their work; where the processor has SSE2, eight units
// are compared at once.
#pragma once

#include <bit>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellicord::check {

// The index of the first unit at or after from, or npos.
inline std::size_t findUnit(std::u16string_view text, char16_t unit, std::size_t from) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(unit));
    for (; from + 8 <= text.size(); from += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
        const auto matches = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted)));
        if (matches != 0) return from + static_cast<std::size_t>(std::countr_zero(matches)) / 2;
    }
#endif
    for (; from < text.size(); ++from) {
        if (text[from] == unit) return from;
    }
    return std::u16string_view::npos;
}

}  // namespace vellicord::check
