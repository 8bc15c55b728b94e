#include "model/Context.h"

#include <charconv>
#include <cstring>

namespace vellicord::model {

char* writeContext(char* out, std::uint32_t id, std::uint32_t k) {
    out = std::to_chars(out, out + 10, id).ptr;
    if (k > 1) {
        std::memcpy(out, " (", 2);
        out = std::to_chars(out + 2, out + 12, k).ptr;
        *out++ = ')';
    }
    return out;
}

std::string_view context(std::uint32_t id, std::uint32_t k, std::string& scratch) {
    char bytes[kMaxContextSize];
    scratch.assign(bytes, writeContext(bytes, id, k));
    return scratch;
}

std::optional<std::uint32_t> contextId(std::string_view context) {
    std::uint64_t value = 0;
    std::size_t digits = 0;
    while (digits < context.size() && context[digits] >= '0' && context[digits] <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(context[digits] - '0');
        if (value > 0xFFFFFFFFu) return std::nullopt;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace vellicord::model
