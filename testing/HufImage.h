// A HUF file laid out by hand, field by field, so that tests can build good
// and damaged files without going through the writer under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vellicord/huf/HufFile.h"

namespace testing_support {

struct HufImage {
    std::uint32_t fileMagic = vellicord::huf::kFileMagic;
    std::uint32_t headerValue1 = 1;
    std::uint32_t headerValue2 = 1;
    std::uint32_t headerValue3 = 2048;
    std::uint32_t archiveMagic = vellicord::huf::kArchiveMagic;
    std::uint16_t rootIndex = 0;
    std::vector<vellicord::huf::HufNode> nodes;
    std::vector<vellicord::huf::HufNode2> nodes2;
    std::uint32_t dataMagic = vellicord::huf::kDataMagic;
    std::uint32_t dataReserved = 0;
    std::vector<std::uint8_t> packed;
    std::vector<vellicord::huf::HufEntry> entries;

    std::vector<std::uint8_t> bytes() const;
};

// The tree of the three code units A (00), B (01) and C (1).
std::vector<vellicord::huf::HufNode> abcTree();

// The abc tree and the one packed byte 0x12, which decodes as "BACA" (bit 7
// is an unfinished code), with one entry, id 77, that owns all of it.
HufImage baCaImage();

// The tree built for the word abracadabra: a 0, b 110, r 111, d 100, c 101.
std::vector<vellicord::huf::HufNode> abracadabraTree();

// The abracadabra tree with this packed stream and one entry, of this id,
// that owns all of it.
HufImage abracadabraImage(std::vector<std::uint8_t> packed, std::uint32_t id);

}  // namespace testing_support

namespace testing_support {

// Opens the image's bytes into a new table, as OpenFromFile would.
void openBytes(vellicord::huf::THufFile& table, const std::vector<std::uint8_t>& bytes);

// The bytes with one little-endian field overwritten, to damage a file.
std::vector<std::uint8_t> with16(std::vector<std::uint8_t> bytes, std::size_t at, std::uint16_t value);
std::vector<std::uint8_t> with32(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value);

// The message that opening these bytes fails with, or "opened: " and the
// texts (ASCII only) joined by "|".
std::string openOutcome(const std::vector<std::uint8_t>& bytes);
// The same for a table that opened.
std::string openedOutcome(const vellicord::huf::THufFile& table);

// The bytes a table is saved as.
std::vector<std::uint8_t> saveBytes(vellicord::huf::THufFile& table);

}  // namespace testing_support
