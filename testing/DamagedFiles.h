// Damaged and hostile HUF files, each with what opening it gives: the one
// table that the reader's tests, the export's, the program's and the fuzz
// seed maker all go through, so that a new kind of damage is added once and
// checked everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct DamagedFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
    // The message opening it fails with, or, where the damage lies where no
    // read goes, "opened: " and its texts joined by "|" (as openOutcome).
    std::string outcome;
};

std::vector<DamagedFile> damagedHufFiles();

// The name as a file name: lower case, a dash for anything else.
std::string fileNameOf(const DamagedFile& file);

}  // namespace testing_support
