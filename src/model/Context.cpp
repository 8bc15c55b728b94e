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

namespace {

// Decimal digits within 32 bits at the front of text, taken off it.
std::optional<std::uint32_t> takeNumber(std::string_view& text) {
    std::uint32_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || text.front() < '0' || text.front() > '9') return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

}  // namespace

std::optional<ContextKey> parseContext(std::string_view context) {
    if (context.empty()) return std::nullopt;
    const std::optional<std::uint32_t> id = takeNumber(context);
    if (!id) return std::nullopt;
    if (context.empty()) return ContextKey{*id, 1};
    if (!context.starts_with(" (") || !context.ends_with(')')) return std::nullopt;
    context = context.substr(2, context.size() - 3);
    const std::optional<std::uint32_t> k = context.empty() ? std::nullopt : takeNumber(context);
    if (!k || *k == 0 || !context.empty()) return std::nullopt;
    return ContextKey{*id, *k};
}

}  // namespace vellicord::model
