// A JSON file of entries read into a translation: any list of objects with
// a key, as our writer (JsonWriter.h), Python's json module or ParaTranz
// write them, escaped or raw UTF-8, indented or on one line. Of each object
// it takes key, original, translation, stage, context and previous, and
// ignores any other field; only key is required. Stages 1, 3, 5 and 9
// (ParaTranz's translated, checked, reviewed and locked) are translated, 2
// needs review, -1 removed; a translation at stage 0 is a draft and is
// kept as one that needs review.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "vellicord/model/Entry.h"

namespace vellicord::json {

// Nesting deeper than this (lists and objects within an entry's unknown
// fields) is refused, so that no input can exhaust the reader's stack.
constexpr std::size_t kDepthLimit = 16;

// The entries in file order, each with the line of its "{" and the source
// its translation was made for. Fails with a message that names fileName
// ("the JSON file" where it is not known), the line and the column (in
// characters, from 1) where the file is at fault.
model::Translation readJson(std::span<const std::uint8_t> bytes, std::string_view fileName);

// The same, each entry handed to onEntry as soon as it is read, so that a
// caller that keeps only part of it never holds them all; onEntry may move
// from it. Entries before a fault have been handed on when it is raised.
using EntrySink = std::function<void(model::Entry&)>;
void readJsonEntries(std::span<const std::uint8_t> bytes, std::string_view fileName, const EntrySink& onEntry);

}  // namespace vellicord::json
