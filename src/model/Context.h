// The form that names the k-th entry with an id wherever a format needs one
// name per entry: a PO file's msgctxt, a JSON file's key. "<id>" for the
// first entry with its id, "<id> (<k>)" for any other, so that a table
// whose ids repeat still gives every entry a name of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellicord::model {

// The most bytes a context takes: an id, and a rank in parentheses.
constexpr std::size_t kMaxContextSize = 10 + 2 + 10 + 1;

// Writes the context of the k-th entry with this id (from 1); returns the
// end of what it wrote.
char* writeContext(char* out, std::uint32_t id, std::uint32_t k);
// The same as a string, made in scratch.
std::string_view context(std::uint32_t id, std::uint32_t k, std::string& scratch);

// The id a context begins with: decimal digits up to the first character
// that is not one, within 0..4294967295.
std::optional<std::uint32_t> contextId(std::string_view context);

// The id and k of a context in the form writeContext writes it; "<id> (1)",
// which a hand-made file may hold, names the first entry too.
struct ContextName {
    std::uint32_t id = 0;
    std::uint32_t k = 1;
};
std::optional<ContextName> parseContext(std::string_view context);

}  // namespace vellicord::model
