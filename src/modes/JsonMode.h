// -json's JSON file and -pack's HUF file of a JSON file, from the contents
// of the inputs, for the command line and the page alike, so that both give
// the same bytes and say the same. The JSON file follows the workbook's
// rules (XlsxMode.h): the translation, whatever its kind, is merged with
// the source by the model's one merge, and its report is a workbook's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellicord/input/JsonTable.h"
#include "vellicord/input/TableInput.h"
#include "vellicord/json/JsonWriter.h"
#include "vellicord/model/Entry.h"
#include "vellicord/modes/XlsxMode.h"

namespace vellicord::json {

// Writes the JSON file of the source, every translation empty without an
// earlier translation, into the sink as it goes, so that a large table is
// never held as text. The report's unread is left to the caller, which
// reads the translation.
xlsx::WorkbookReport writeJsonOf(const input::TableInput& source, const model::Translation* earlier,
                                 const JsonWriter::Sink& sink);

struct MadeJson {
    std::vector<std::uint8_t> bytes;
    xlsx::WorkbookReport report;
};

// From the contents of the inputs, as xlsx::makeWorkbook: source a HUF file
// or a text table; translation none or any kind. Fails with the user's
// message; translationName, where known, names the translation in it.
MadeJson makeJson(std::span<const std::uint8_t> source, std::optional<std::span<const std::uint8_t>> translation,
                  std::string_view translationName = {});

// The table a JSON file packs into (input::packTableOfJson), refused when
// it has no entries: packed, it would leave the game without texts.
// fileName, where known, names the file in messages.
input::JsonTable packableJson(std::span<const std::uint8_t> bytes, std::string_view fileName = {});

}  // namespace vellicord::json
