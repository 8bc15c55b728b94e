// Workbooks put together by hand for the reader's tests and the fuzz
// seeds: the package's parts as text, and a zip writer that lays them out
// stored or deflated, with data descriptors or ZIP64 fields, as the
// programs that write workbooks do.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct Part {
    std::string name;
    std::string content;
};

struct ZipLayout {
    bool deflate = true;
    bool dataDescriptors = false;  // sizes after the data, zero in the local header
    bool zip64 = false;            // sizes and offsets in ZIP64 fields and records
};

std::vector<std::uint8_t> zipOf(const std::vector<Part>& parts, const ZipLayout& layout = {});

// A workbook's parts around sheets given as their XML (named in order), with
// shared strings and a style sheet when given.
std::vector<Part> workbookParts(const std::vector<std::pair<std::string, std::string>>& sheets,
                                const std::string& sharedStrings = {}, const std::string& styles = {});

// A worksheet's XML around the rows given as XML.
std::string sheetXml(const std::string& rows);

}  // namespace testing_support
