/*
 * Writes and reads the names that entries carry in PO and JSON files: the id in decimal, followed
 * by " (k)" when k is above 1. contextId takes only the leading digits and ignores whatever
 * follows them, while parseContext accepts only the whole form.
 */
#include "vellicord/model/Context.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace vellicord::model {

char* writeContext(char* out, std::uint32_t id, std::uint32_t k) {
    // A 32-bit value has at most 10 digits, so the 10-byte bound never cuts a number short; id 12
    // with k 2 gives "12 (2)".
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
        // The check runs after each digit, so a long run of digits stops before the value can
        // overflow; "4294967296" is refused.
        if (value > 0xFFFFFFFFu) return std::nullopt;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::optional<ContextName> parseContext(std::string_view context) {
    ContextName name;
    const char* const end = context.data() + context.size();
    const auto [idEnd, idError] = std::from_chars(context.data(), end, name.id);
    if (idError != std::errc() || idEnd == context.data() ||
        !std::isdigit(static_cast<unsigned char>(*context.data()))) {
        return std::nullopt;
    }
    if (idEnd == end) return name;
    const std::string_view rest(idEnd, static_cast<std::size_t>(end - idEnd));
    if (!rest.starts_with(" (") || !rest.ends_with(")") || rest.size() < 4 ||
        !std::isdigit(static_cast<unsigned char>(rest[2]))) {
        return std::nullopt;
    }
    const auto [kEnd, kError] = std::from_chars(rest.data() + 2, end - 1, name.k);
    // A k of 0 is refused because ranks count from 1, while "12 (1)" passes and names the same
    // entry as "12".
    if (kError != std::errc() || kEnd != end - 1 || name.k == 0) return std::nullopt;
    return name;
}

}  // namespace vellicord::model
