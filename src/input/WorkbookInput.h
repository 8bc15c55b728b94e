// A workbook as -check reads a translation, as it reads a PO file: only the
// rows with a finished translation (non-empty, not needing review) are
// checked, the others still take their place in the pairing by id, and
// each row's source is the text the translator saw. A finding names the
// row's number in its sheet, where the spreadsheet shows it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "vellicord/input/TableInput.h"

namespace vellicord::input {

// fileName names the workbook in messages.
TableInput workbookTranslation(std::span<const std::uint8_t> bytes, std::string_view fileName);

}  // namespace vellicord::input
