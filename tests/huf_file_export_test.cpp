// The export straight from a HUF file must write exactly what opening the
// file and exporting its texts writes, and fail exactly where that fails,
// whatever the table's size and however the file is damaged.
#include <gtest/gtest.h>

#include <random>

#include "HufCsv/HufCsv.h"
#include "huf/HufError.h"
#include "huf/HufFile.h"
#include "support/HufImage.h"
#include "support/TempDir.h"

using namespace testing_support;

namespace {

enum class Path { openThenExport, straightFromFile };

// The text table written for these HUF bytes, or the failure's message;
// either way nothing but the HUF file may be left in the folder.
std::string exportOutcome(Path path, const std::vector<std::uint8_t>& hufBytes) {
    TempDir dir;
    writeBytes(dir.file("in.huf"), hufBytes);
    std::string outcome;
    try {
        huf::THufFile table;
        if (path == Path::openThenExport) {
            table.OpenFromFile(dir.file("in.huf"));
            HufCsv::HufToCsv(table, dir.file("out.cvs"));
        } else {
            HufCsv::HufFileToCsv(table, dir.file("in.huf"), dir.file("out.cvs"));
        }
        outcome = readText(dir.file("out.cvs"));
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.huf", "out.cvs"}));
    } catch (const huf::HufError& error) {
        outcome = std::string("failed: ") + error.what();
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.huf"});
    }
    return outcome;
}

void expectSameOutcome(const std::vector<std::uint8_t>& hufBytes) {
    EXPECT_EQ(exportOutcome(Path::straightFromFile, hufBytes), exportOutcome(Path::openThenExport, hufBytes));
}

TEST(HufFileExport, LargeTableComesOutAsItsTextsWouldBeExported) {
    // Enough entries, and one text long enough, to span many runs of either
    // kind; escapes, surrogates and empty texts among them.
    std::mt19937 random(20261213);
    static const std::u16string pieces[] = {u"word ", u"\u00E9", u"\u4E2D\u6587", u"#10", u"\t", u"\r\n",
                                            std::u16string(1, u'\0'), u"\U0001F600", u"#", u"9"};
    huf::LongwordArray ids;
    huf::WideStringArray texts;
    for (std::uint32_t i = 0; i < 40000; ++i) {
        std::u16string text;
        const std::size_t length = i == 20000 ? 150000 : random() % 12;
        for (std::size_t k = 0; k < length; ++k) text += pieces[random() % std::size(pieces)];
        ids.push_back(static_cast<std::uint32_t>(random()));
        texts.push_back(text);
    }
    huf::THufFile packed;
    packed.setStringTable(ids, texts);
    const std::vector<std::uint8_t> bytes = saveBytes(packed);

    const std::string viaTexts = exportOutcome(Path::openThenExport, bytes);
    ASSERT_EQ(viaTexts.rfind("failed", 0), std::string::npos) << viaTexts;
    EXPECT_EQ(exportOutcome(Path::straightFromFile, bytes), viaTexts);
}

TEST(HufFileExport, DamagedFilesFailOrSucceedAlike) {
    struct Case {
        const char* what;
        HufImage image;
    };
    std::vector<Case> cases;
    cases.push_back({"well formed", baCaImage()});
    {
        // A root with no 1 branch, never taken by an all-zero stream.
        HufImage image = baCaImage();
        image.nodes[4].child1 = -1;
        image.packed = {0x00};
        cases.push_back({"bad link never walked", image});
        image.packed = {0x12};
        cases.push_back({"bad link walked", image});
    }
    {
        HufImage image = baCaImage();
        image.nodes[3].child0 = 40;
        cases.push_back({"link outside the table", image});
    }
    {
        HufImage image = baCaImage();
        image.rootIndex = 9;
        cases.push_back({"root outside the table", image});
        image.packed.clear();
        cases.push_back({"root outside the table, no bits", image});
    }
    {
        HufImage image = baCaImage();
        image.nodes[3].child1 = 4;
        cases.push_back({"cycle back to the root", image});
    }
    {
        HufImage image = baCaImage();
        image.packed = {0x12, 0x34, 0x56};
        image.entries = {{1, 9}, {2, 9}, {3, 12}, {4, 24}};
        cases.push_back({"entry 0 from bit 0, empty and tail entries", image});
        image.entries = {{1, 0}, {2, 30}};
        cases.push_back({"offset past the stream", image});
        image.entries = {{1, 8}, {2, 4}};
        cases.push_back({"offsets that decrease", image});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectSameOutcome(c.image.bytes());
    }
}

TEST(HufFileExport, FilesCutShortFailAlike) {
    const std::vector<std::uint8_t> whole = baCaImage().bytes();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        expectSameOutcome({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)});
    }
}

}  // namespace
