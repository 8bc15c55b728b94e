#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "testing/HufImage.h"
#include "vellicord/base/Error.h"
#include "vellicord/huf/HufFile.h"

using namespace vellicord;

using namespace testing_support;

TEST(HufSave, WritesTheContainerOfASetTable) {
    huf::THufFile table;
    table.setStringTable({42}, {u"abracadabra"});
    const auto expected = abracadabraImage({0x76, 0x15, 0xBB}, 42).bytes();
    EXPECT_EQ(saveBytes(table), expected);
    EXPECT_EQ(saveBytes(table), expected);  // saving twice changes nothing
}

TEST(HufSave, EmptyTableGetsAnEmptyTreeAndReadsBack) {
    huf::THufFile table;
    table.setStringTable({1, 2}, {u"", u""});
    HufImage expected;
    expected.packed = {0x00};
    expected.entries = {{1, 0}, {2, 0}};
    const auto bytes = saveBytes(table);
    EXPECT_EQ(bytes, expected.bytes());
    huf::THufFile reopened;
    openBytes(reopened, bytes);
    EXPECT_EQ(reopened.texts, (huf::WideStringArray{u"", u""}));
}

TEST(HufSave, OpenedTableIsPackedAgainWithFixedHeaderAndItsOwnRecords) {
    // A file packed with a tree of its own: the header values are odd, the
    // opaque records must survive, and the texts must read back as opened.
    HufImage image;
    image.headerValue1 = 3;
    image.headerValue3 = 7;
    image.dataReserved = 9;
    image.nodes = abcTree();
    image.rootIndex = 4;
    huf::HufNode2 record;
    record.bytes = {9, 8, 7, 6, 5, 4, 3, 2};
    image.nodes2 = {record, record};
    image.packed = {0x4E};  // B C C A C and an unfinished code
    image.entries = {{5, 0}};
    huf::THufFile table;
    openBytes(table, image.bytes());
    const auto saved = saveBytes(table);

    huf::THufFile reopened;
    openBytes(reopened, saved);
    EXPECT_EQ(reopened.headerValue1, 1u);
    EXPECT_EQ(reopened.headerValue3, 2048u);
    EXPECT_EQ(reopened.dataReserved, 0u);
    EXPECT_EQ(reopened.nodes2, image.nodes2);
    EXPECT_EQ(table.texts, (huf::WideStringArray{u"BCCAC"}));
    EXPECT_EQ(reopened.texts, table.texts);
    EXPECT_EQ(saved.size(), 26 + 12 * reopened.nodes.size() + 16 + 12 + reopened.packedData.size() + 4 + 8);
}

TEST(HufSave, SaveToFileReplacesALongerFileWhole) {
    TempDir dir;
    const std::string name = dir.file("t.huf");
    writeBytes(name, std::vector<std::uint8_t>(5000, 0xAA));
    huf::THufFile table;
    table.setStringTable({1}, {u"ab"});
    table.SaveToFile(name);
    EXPECT_EQ(readBytes(name), saveBytes(table));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"t.huf"}));
}

TEST(HufSave, RefusedNewTableLeavesTheOldOneToBeSavedWhole) {
    // The import lends its file's buffer to packedData before the new texts
    // are set; when they are refused, what is saved is still the old table,
    // packed from its texts, not whatever the buffer holds.
    huf::THufFile table;
    table.setStringTable({1, 2}, {u"abc", u"cab"});
    const std::vector<std::uint8_t> before = saveBytes(table);
    table.packedData.assign(std::vector<std::uint8_t>(64, 0xAA));
    EXPECT_THROW(table.setStringTable({1}, {u"ab", u"ba"}), Error);
    EXPECT_EQ(saveBytes(table), before);
}
