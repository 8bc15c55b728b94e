// A translation that keeps its sources (a workbook, a JSON file) as -check
// reads it, as it reads a PO file: only the entries with a finished
// translation are checked, the others still take their place in the
// pairing by id, and each entry's source is the text the translator saw.
// A finding names the entry's line, or its row in its sheet.
#pragma once

#include <cstdint>
#include <span>

#include "input/TableInput.h"
#include "model/Entry.h"

namespace vellicord::input {

// The translation's active entries as a table of the given kind.
TableInput checkedTranslation(const model::Translation& translation, InputKind kind);

TableInput workbookTranslation(std::span<const std::uint8_t> bytes);

}  // namespace vellicord::input
