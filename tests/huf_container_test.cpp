#include <gtest/gtest.h>

#include "huf/HufError.h"
#include "huf/HufFile.h"
#include "support/HufImage.h"
#include "support/SystemTexts.h"
#include "support/TempDir.h"

using namespace testing_support;

TEST(HufContainer, OpensAGoodFileIntoMembersAndTexts) {
    HufImage image = baCaImage();
    image.headerValue1 = 7;
    image.headerValue3 = 99;
    image.dataReserved = 5;
    huf::HufNode2 record;
    record.bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    image.nodes2 = {record};
    huf::THufFile table;
    openBytes(table, image.bytes());

    EXPECT_EQ(table.fileMagic, huf::kFileMagic);
    EXPECT_EQ(table.headerValue1, 7u);
    EXPECT_EQ(table.headerValue3, 99u);
    EXPECT_EQ(table.dataReserved, 5u);
    EXPECT_EQ(table.nodeCount, 5);
    EXPECT_EQ(table.rootIndex, 4);
    EXPECT_EQ(table.nodes, abcTree());
    ASSERT_EQ(table.nodes2.size(), 1u);
    EXPECT_EQ(table.nodes2[0], record);
    EXPECT_EQ(table.dataSize, 1);
    EXPECT_EQ(table.stringCount, 1);
    EXPECT_EQ(table.ids, (huf::LongwordArray{77}));
    EXPECT_EQ(table.texts, (huf::WideStringArray{u"BACA"}));
}

TEST(HufContainer, LayoutOfA161ByteFile) {
    const auto bytes = abracadabraImage({0x76, 0x15, 0x3B}, 1).bytes();
    ASSERT_EQ(bytes.size(), 161u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 26),
              (std::vector<std::uint8_t>{0x43, 0x4C, 0x46, 0x42, 1,    0,    0,    0, 1, 0, 0, 0, 0,
                                         8,    0,    0,    0x46, 0x46, 0x55, 0x48, 9, 0, 8, 0, 0, 0}));
    EXPECT_EQ(bytes[134], 0x54);  // data header
    EXPECT_EQ(bytes[146], 0x76);  // packed stream
    EXPECT_EQ(bytes[149], 1);     // stringCount
    EXPECT_EQ(bytes[153], 1);     // entry record

    auto withTrailer = bytes;
    withTrailer.insert(withTrailer.end(), {0xDE, 0xAD});
    huf::THufFile table;
    openBytes(table, withTrailer);
    EXPECT_EQ(table.texts, (huf::WideStringArray{u"abracadabraa"}));
}

TEST(HufContainer, HeaderFailuresCarryTheirMessages) {
    const auto good = baCaImage().bytes();
    const std::size_t dataHeader = 26 + 5 * 12;
    const std::size_t stringCountAt = dataHeader + 12 + 1;
    auto badFileMagic = good;
    badFileMagic[0] = 'X';
    auto badArchiveMagic = good;
    badArchiveMagic[16] = 'X';
    auto badDataMagic = good;
    badDataMagic[dataHeader] = 'X';
    auto longData = good;
    longData[dataHeader + 8] = 14;  // dataSize 14, 13 bytes left

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"empty file", {}, "Not a huf file: invalid header"},
        {"short magic", {'C', 'L', 'F'}, "Not a huf file: invalid header"},
        {"wrong file magic", badFileMagic, "Not a huf file: invalid header"},
        {"only CLFB", {'C', 'L', 'F', 'B'}, "Not a huf file: invalid archive header"},
        {"wrong archive magic", badArchiveMagic, "Not a huf file: invalid archive header"},
        {"ends in the nodes", std::vector<std::uint8_t>(good.begin(), good.begin() + 40),
         "Not a huf file: invalid data header"},
        {"wrong data magic", badDataMagic, "Not a huf file: invalid data header"},
        {"packed stream cut", longData, "Stream read error"},
        {"negative stringCount", with32(good, stringCountAt, 0xFFFFFFFF), "Range check error"},
        {"stringCount 2^28", with32(good, stringCountAt, 1u << 28), "Range check error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(openOutcome(c.bytes), c.message) << c.name;
    }
}

TEST(HufContainer, OpenFromFileNamesTheAbsolutePathOfAMissingFile) {
    TempDir dir;
    huf::THufFile table;
    const std::string name = dir.file("missing.huf");
    try {
        table.OpenFromFile(name);
        FAIL() << "opened a missing file";
    } catch (const huf::HufError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + name + "\". " + fileNotFoundText());
    }
}
