// Bytes are classified by their lead byte, then the continuation bytes are
// checked against the ranges that exclude overlong forms and surrogates.
// The two- and three-byte forms of the common scripts (Latin, Greek,
// Cyrillic; Chinese, Japanese, Korean) take a short way first. Runs of
// ASCII are skipped sixteen bytes at a time where the processor has SSE2,
// straight to the first byte that is not ASCII, and eight at a time
// elsewhere.
#include "po/Utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace po {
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

}  // namespace

std::size_t findInvalidUtf8(std::string_view text) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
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

}  // namespace po
