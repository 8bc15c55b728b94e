// Damaged and hostile HUF files: each ends in the user's message, at once
// and without a half-written output file. Extreme values go into every
// field by hand here; the fuzz corpora, replayed as tests of their own, keep
// what fuzzing turns up.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "support/BitWriter.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "testing/DamagedFiles.h"
#include "testing/HufImage.h"

using namespace testing_support;

TEST(DamagedInput, EveryDamagedFileOpensAsItsCaseSays) {
    for (const DamagedFile& file : damagedHufFiles()) {
        EXPECT_EQ(openOutcome(file.bytes), file.outcome) << file.name;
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
