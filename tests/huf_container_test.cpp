/*
 * Tests how THufFile opens HUF containers, built as byte images by HufImage, from memory through
 * openBytes and from disk through OpenFromFile. A good file fills the header values, the node
 * tree, the nodes2 records, the entry table and the decoded texts. Bytes after the last entry
 * record are ignored, and each damaged file from damagedHufFiles must end the same way from disk
 * as from memory. A missing file fails with its path and the system's file-not-found text.
 */
#include <gtest/gtest.h>

#include "support/SystemTexts.h"
#include "support/TempDir.h"
#include "testing/DamagedFiles.h"
#include "testing/Failure.h"
#include "testing/HufImage.h"
#include "vellicord/base/Error.h"
#include "vellicord/huf/HufFile.h"

using namespace vellicord;

using namespace testing_support;

TEST(HufContainer, OpensAGoodFileIntoMembersAndTexts) {
    // The header values are set to unusual numbers so that the assertions show they are copied
    // through unchanged. The abc tree gives five nodes with the root at index 4, and one packed
    // byte decodes to "BACA".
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

TEST(HufContainer, BytesAfterTheEntryTableAreIgnored) {
    // Whatever follows the last entry record, even what looks like more
    // records, is no part of the table, from memory as from a file.
    HufImage image = abracadabraImage({0x76, 0x15, 0x3B}, 1);
    // The trailer is the last record of the same image with one more entry, so it reads like a
    // real record, and then two stray bytes. stringCount still limits the table to one entry.
    auto withTrailer = image.bytes();
    image.entries.push_back({2, 3});
    const auto moreEntries = image.bytes();
    withTrailer.insert(withTrailer.end(), moreEntries.end() - huf::kEntryRecordSize, moreEntries.end());
    withTrailer.insert(withTrailer.end(), {0xDE, 0xAD});
    huf::THufFile table;
    openBytes(table, withTrailer);
    EXPECT_EQ(table.stringCount, 1);
    EXPECT_EQ(table.ids, (huf::LongwordArray{1}));
    EXPECT_EQ(table.texts, (huf::WideStringArray{u"abracadabraa"}));
    TempDir dir;
    writeBytes(dir.file("t.huf"), withTrailer);
    huf::THufFile fromFile;
    fromFile.OpenFromFile(dir.file("t.huf"));
    EXPECT_EQ(fromFile.texts, table.texts);
}

TEST(HufContainer, FilesOnDiskFailOrOpenAsFromMemory) {
    // OpenFromFile reads a file part by part where it lies; it must notice
    // every damage just where reading from memory does.
    TempDir dir;
    const std::string name = dir.file("damaged.huf");
    for (const DamagedFile& file : damagedHufFiles()) {
        writeBytes(name, file.bytes);
        huf::THufFile table;
        const std::string failure = failureOf([&] { table.OpenFromFile(name); }, "");
        // When the file opens, openedOutcome summarises the table so that successes and failures
        // are both compared against the one outcome string.
        EXPECT_EQ(failure.empty() ? openedOutcome(table) : failure, file.outcome) << file.name;
    }
}

TEST(HufContainer, OpenFromFileNamesTheAbsolutePathOfAMissingFile) {
    TempDir dir;
    huf::THufFile table;
    const std::string name = dir.file("missing.huf");
    try {
        table.OpenFromFile(name);
        FAIL() << "opened a missing file";
    } catch (const Error& error) {
        // The quoted path is the name passed to OpenFromFile, followed by the system's own
        // file-not-found text.
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + name + "\". " + fileNotFoundText());
    }
}
