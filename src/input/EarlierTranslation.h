// An earlier translation of any kind, in the model's terms, for the merge
// (model/Merge.h): a PO file or a workbook with the sources its
// translations were made for; a HUF file or a text table as a plain table
// of translated texts.
#pragma once

#include <cstdint>
#include <span>

#include "model/Entry.h"

namespace vellicord::input {

// Fails with the reader's message for the file's kind.
model::Translation readEarlierTranslation(std::span<const std::uint8_t> content);

}  // namespace vellicord::input
