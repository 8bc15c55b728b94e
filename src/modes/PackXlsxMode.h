// A workbook packed into a HUF file: the table of input/WorkbookTable.h
// handed to setStringTable and saved, as -packpo does with a PO file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vellicord/po/PackTable.h"

namespace vellicord::xlsx {

struct PackReport {
    std::size_t strings = 0;
    model::Counts counts;
    std::size_t restoredCrLf = 0;
    // The reader's warnings about converted cells, then the packer's
    // (HufCsv/PackWarnings.h).
    std::vector<std::string> warnings;
};

struct PackedWorkbook {
    std::vector<std::uint8_t> huf;
    PackReport report;
};

PackedWorkbook packWorkbook(std::span<const std::uint8_t> content);

// From a file to a file; the HUF file is replaced atomically.
PackReport packWorkbookFile(const std::string& workbookFile, const std::string& hufFile);

// The summary's lines after "Done, ...", for the console and the page.
std::vector<std::string> packSummary(const PackReport& report);

}  // namespace vellicord::xlsx
