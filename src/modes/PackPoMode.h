// A PO file packed into a HUF file: the table of po/PackTable.h handed to
// the HUF module's setStringTable and saved, as -packtxt does with a text
// table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vellicord/po/PackTable.h"

namespace vellicord::po {

struct PackReport {
    // Table entries packed: one per active entry but the header.
    std::size_t strings = 0;
    model::Counts counts;
    // Console lines about texts that will not read back as written
    // (HufCsv/PackWarnings.h).
    std::vector<std::string> warnings;
};

struct PackedPo {
    std::vector<std::uint8_t> huf;
    PackReport report;
};

// The HUF file of a PO file's content (no file system). Fails with the
// user's message, naming the PO file's line where one is at fault.
PackedPo packPo(std::span<const std::uint8_t> content);

// The same from a file to a file; the HUF file is replaced atomically, so a
// failure leaves it as it was.
PackReport packPoFile(const std::string& poFile, const std::string& hufFile);

}  // namespace vellicord::po
