// An earlier translation of any kind, in the model's terms, for the merge
// (model/Merge.h): a PO file, a workbook or a JSON file with the sources
// its translations were made for; a HUF file or a text table as a plain table
// of translated texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vellicord/model/Entry.h"

namespace vellicord::input {

// Fails with the reader's message for the file's kind; fileName, where
// known, names the file in it.
model::Translation readEarlierTranslation(std::span<const std::uint8_t> content, std::string_view fileName = {});

// The same from a file: a HUF file's texts stay packed in memory, each
// decoded when it is used, instead of all decoded at once.
model::Translation readEarlierTranslationFile(const std::string& fileName);

}  // namespace vellicord::input
