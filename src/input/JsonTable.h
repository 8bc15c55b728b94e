// A JSON file (json/JsonReader.h) as the other modes read a table: the
// table it packs into.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "vellicord/input/TableInput.h"

namespace vellicord::input {

struct JsonTable {
    // Kind Json; each entry's line is the line of its "{".
    TableInput table;
    model::Counts counts;
};

// The table a JSON file packs into, as a workbook's: each active entry in
// order, with its translation where that is non-empty and finished (not
// needing review), else its source; removed entries are left out. Fails
// with the reader's message, naming fileName.
JsonTable packTableOfJson(std::span<const std::uint8_t> bytes, std::string_view fileName);

// A JSON file as -check reads a translation, as it reads a PO file or a
// workbook: only finished translations are checked, each against the
// source it was made for; a finding names the line of the entry's "{".
TableInput jsonTranslation(std::span<const std::uint8_t> bytes, std::string_view fileName);

}  // namespace vellicord::input
