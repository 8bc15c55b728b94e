// Damaged and hostile HUF files: each ends in the user's message, at once
// and without a half-written output file. Extreme values go into every
// field by hand here; the fuzz corpora, replayed as tests of their own, keep
// what fuzzing turns up.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "support/BitWriter.h"
#include "support/HufImage.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

using namespace testing_support;

namespace {

HufImage withRoot(HufImage image, std::uint16_t rootIndex) {
    image.rootIndex = rootIndex;
    return image;
}

HufImage withRootLinks(HufImage image, std::int16_t child0, std::int16_t child1) {
    image.nodes[image.rootIndex].child0 = child0;
    image.nodes[image.rootIndex].child1 = child1;
    return image;
}

HufImage withPacked(HufImage image, std::vector<std::uint8_t> packed) {
    image.packed = std::move(packed);
    return image;
}

HufImage withEntries(HufImage image, std::vector<huf::HufEntry> entries) {
    image.entries = std::move(entries);
    return image;
}

// The abc tree followed by zero nodes up to 0xFFFF of them; the zero nodes
// are inner nodes that no code of the abc tree reaches.
HufImage fullNodeTable(std::uint16_t rootIndex) {
    HufImage image = withRoot(baCaImage(), rootIndex);
    image.nodes.resize(0xFFFF);
    return image;
}

}  // namespace

TEST(DamagedInput, ExtremeCountsOffsetsAndLinks) {
    const std::vector<std::uint8_t> good = baCaImage().bytes();
    const std::size_t nodeCountAt = 20, node2CountAt = 24;
    const std::size_t dataSizeAt = 26 + 5 * 12 + 8, stringCountAt = dataSizeAt + 4 + 1;
    HufImage singleLeaf = withRoot(baCaImage(), 0);
    singleLeaf.nodes = {{1, u'A', -1, -1, -1}};
    HufImage noNodes = withRoot(baCaImage(), 0xFFFF);
    noNodes.nodes.clear();

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* outcome;
    } cases[] = {
        {"0xFFFF nodes in a short file", with16(good, nodeCountAt, 0xFFFF), "Not a huf file: invalid data header"},
        {"0xFFFF opaque records in a short file", with16(good, node2CountAt, 0xFFFF),
         "Not a huf file: invalid data header"},
        {"0xFFFF nodes, all present", fullNodeTable(4).bytes(), "opened: BACA"},
        {"0xFFFF nodes, root one past the last", fullNodeTable(0xFFFF).bytes(), "Not a huf file: invalid Huffman tree"},

        {"dataSize 2^31", with32(good, dataSizeAt, 0x80000000u), "Not a huf file: invalid data size"},
        {"dataSize 2^32 - 1", with32(good, dataSizeAt, 0xFFFFFFFFu), "Not a huf file: invalid data size"},
        {"dataSize 2^31 - 1", with32(good, dataSizeAt, 0x7FFFFFFFu), "Stream read error"},
        {"stringCount 2^28 - 1", with32(good, stringCountAt, (1u << 28) - 1), "Not a huf file: truncated entry table"},
        {"stringCount 2^31 - 1", with32(good, stringCountAt, 0x7FFFFFFFu), "Range check error"},
        {"file ends inside stringCount", std::vector<std::uint8_t>(good.begin(), good.begin() + stringCountAt + 2),
         "Not a huf file: truncated entry table"},
        {"file ends inside an entry", std::vector<std::uint8_t>(good.begin(), good.end() - 1),
         "Not a huf file: truncated entry table"},

        {"only offset 2^32 - 1", withEntries(baCaImage(), {{1, 0xFFFFFFFF}}).bytes(),
         "Not a huf file: invalid entry offset"},
        {"offset 2^32 - 8, then 0", withEntries(baCaImage(), {{1, 0xFFFFFFF8}, {2, 0}}).bytes(),
         "Not a huf file: invalid entry offset"},
        {"offsets 0, 2^32 - 1, 8", withEntries(baCaImage(), {{1, 0}, {2, 0xFFFFFFFF}, {3, 8}}).bytes(),
         "Not a huf file: invalid entry offset"},
        {"last offset one past the stream", withEntries(baCaImage(), {{1, 0}, {2, 9}}).bytes(),
         "Not a huf file: invalid entry offset"},
        {"last offset at the end of the stream", withEntries(baCaImage(), {{1, 0}, {2, 8}}).bytes(), "opened: BACA|"},

        {"link -1 on the path", withRootLinks(baCaImage(), 3, -1).bytes(), "Not a huf file: invalid Huffman tree"},
        {"link -1 off the path", withPacked(withRootLinks(baCaImage(), 3, -1), {0x00}).bytes(), "opened: AAAA"},
        {"link -2", withRootLinks(baCaImage(), 3, -2).bytes(), "Not a huf file: invalid Huffman tree"},
        {"link one past the last node", withRootLinks(baCaImage(), 3, 5).bytes(),
         "Not a huf file: invalid Huffman tree"},
        {"link 0x7FFF", withRootLinks(baCaImage(), 0x7FFF, 2).bytes(), "Not a huf file: invalid Huffman tree"},
        {"root is a leaf", withRoot(baCaImage(), 0).bytes(), "Not a huf file: invalid Huffman tree"},
        {"tree of a single leaf", singleLeaf.bytes(), "Not a huf file: invalid Huffman tree"},
        {"root is a leaf, no bits", withPacked(withRoot(baCaImage(), 0), {}).bytes(), "opened: "},
        {"root one past the last node", withRoot(baCaImage(), 5).bytes(), "Not a huf file: invalid Huffman tree"},
        {"root out of range, no bits", withPacked(withRoot(baCaImage(), 0xFFFF), {}).bytes(), "opened: "},
        {"no nodes, root 0xFFFF", noNodes.bytes(), "opened: "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(openOutcome(c.bytes), c.outcome) << c.name;
    }
}

// A file cut at any byte fails with the message for the field it ends in,
// promptly, and leaves no output file behind; only the whole file converts.
TEST(DamagedInput, FileCutAtEveryByte) {
    HufImage image = baCaImage();
    image.nodes2.resize(1);
    image.nodes2[0].bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    BitWriter stream;
    stream.bits("0100").bits("100101111101");  // BA | (empty) | CACBCCCCB
    image.packed = stream.bytes();
    image.entries = {{7, 0}, {8, 4}, {9, 4}};
    const std::vector<std::uint8_t> whole = image.bytes();

    const std::size_t dataHeader = 26 + 5 * 12 + 8;
    const std::size_t dataSizeAt = dataHeader + 8, stringCountAt = dataSizeAt + 4 + 2;
    ASSERT_EQ(whole.size(), stringCountAt + 4 + 3 * 8);
    // Each region ends where the next begins. The reads of a cut header take
    // zeros for the missing bytes, so a cut data magic never matches and a
    // cut dataSize is as large as its bytes present say.
    const struct {
        std::size_t end;
        const char* message;
    } regions[] = {
        {4, "Not a huf file: invalid header"},
        {20, "Not a huf file: invalid archive header"},
        {dataHeader + 4, "Not a huf file: invalid data header"},
        {dataSizeAt + 1, "Not a huf file: truncated entry table"},
        {stringCountAt, "Stream read error"},
        {whole.size(), "Not a huf file: truncated entry table"},
    };

    TempDir dir;
    RunOptions options;
    options.workingDirectory = dir.path().string();
    options.timeoutSeconds = 20;
    const std::string head = expectedBanner() + "Unpacking in.huf...";
    std::size_t region = 0;
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        while (region < std::size(regions) && length >= regions[region].end) ++region;
        const auto end = whole.begin() + static_cast<std::ptrdiff_t>(length);
        writeBytes(dir.file("in.huf"), std::vector<std::uint8_t>(whole.begin(), end));
        const RunResult result = runConverter({"-txt", "in.huf", "out.cvs"}, options);
        ASSERT_FALSE(result.timedOut) << "cut at " << length;
        if (length == whole.size()) {
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(readText(dir.file("out.cvs")),
                      "Do not remove first line\r\n           7;BA\r\n           8;\r\n           9;CACBCCCCB\r\n");
        } else {
            EXPECT_EQ(result.exitCode, 1) << "cut at " << length;
            EXPECT_EQ(result.output, head + "\r\nFatal error!\r\n" + regions[region].message + "\r\n")
                << "cut at " << length;
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.huf"}) << "cut at " << length;
        }
    }
}
