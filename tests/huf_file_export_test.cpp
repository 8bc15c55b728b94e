// The export straight from a HUF file must write exactly what opening the
// file and exporting its texts writes, and fail exactly where that fails,
// whatever the table's size and however the file is damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <tuple>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "support/TempDir.h"
#include "testing/DamagedFiles.h"
#include "testing/HufImage.h"
#include "testing/RandomTable.h"
#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/base/Error.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/modes/TxtMode.h"

using namespace vellicord;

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
        if (path == Path::openThenExport) {
            huf::THufFile table;
            table.OpenFromFile(dir.file("in.huf"));
            HufCsv::HufToCsv(table, dir.file("out.cvs"));
        } else {
            modes::HufFileToCsv(dir.file("in.huf"), dir.file("out.cvs"));
        }
        outcome = readText(dir.file("out.cvs"));
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.huf", "out.cvs"}));
    } catch (const Error& error) {
        outcome = std::string("failed: ") + error.what();
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.huf"});
    }
    return outcome;
}

// Shows where two large outcomes part rather than all of both.
void expectSameText(const std::string& actual, const std::string& expected) {
    if (actual == expected) return;
    const auto at = static_cast<std::size_t>(
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first - actual.begin());
    ADD_FAILURE() << "the outcomes part at byte " << at << " of " << actual.size() << " and " << expected.size()
                  << ": \"" << actual.substr(at, 40) << "\" instead of \"" << expected.substr(at, 40) << "\"";
}

void expectSameOutcome(const std::vector<std::uint8_t>& hufBytes) {
    expectSameText(exportOutcome(Path::straightFromFile, hufBytes), exportOutcome(Path::openThenExport, hufBytes));
}

TEST(HufFileExport, LargeTableComesOutAsItsTextsWouldBeExported) {
    // Enough entries, and one text long enough, to span many runs of either
    // kind; escapes, surrogates and empty texts among them.
    testing_tables::TableRecipe recipe;
    recipe.pieces = {u"word ", u"\u00E9", u"\u4E2D\u6587",          u"#10",
                     u"\t",    u"\r\n",   std::u16string(1, u'\0'), u"\U0001F600",
                     u"#",     u"9"};
    // 20000 entries of up to 11 pieces, one of 150000, 20000 more.
    huf::LongwordArray ids;
    huf::WideStringArray texts;
    for (const auto& [entries, fewest, most] :
         {std::tuple{20000, 0, 11}, std::tuple{1, 150000, 150000}, std::tuple{20000, 0, 11}}) {
        recipe.entries = static_cast<std::size_t>(entries);
        recipe.fewestPieces = static_cast<std::size_t>(fewest);
        recipe.mostPieces = static_cast<std::size_t>(most);
        ++recipe.seed;
        const testing_tables::RandomTable part = testing_tables::randomTable(recipe);
        ids.insert(ids.end(), part.ids.begin(), part.ids.end());
        for (const std::u16string_view text : part.texts) texts.push_back(text);
    }
    huf::THufFile packed;
    packed.setStringTable(ids, texts);
    const std::vector<std::uint8_t> bytes = saveBytes(packed);

    const std::string viaTexts = exportOutcome(Path::openThenExport, bytes);
    ASSERT_EQ(viaTexts.rfind("failed", 0), std::string::npos) << viaTexts;
    expectSameText(exportOutcome(Path::straightFromFile, bytes), viaTexts);
}

TEST(HufFileExport, RandomTablesComeOutAlike) {
    // Skewed counts over many distinct characters give codes far longer
    // than one table step; "#" before digits, escapes and surrogates stop
    // the byte forms anywhere in a text.
    std::mt19937 random(7);
    static const std::u16string specials[] = {
        u"#",          u"#35",    u"#1",    u"0", u"9", u"\t", u"\r", u"\n", std::u16string(1, u'\0'),
        u"\U0001F600", u"\xDC00", u"\u00E9"};
    for (int round = 0; round < 24; ++round) {
        // Steep Zipf weights: a few characters common, most rare; the
        // specials spread among them.
        testing_tables::TableRecipe recipe;
        const std::size_t distinct = 2 + random() % (round % 2 == 0 ? 40 : 3000);
        for (std::size_t k = 0; k < distinct; ++k) recipe.pieces.push_back(std::u16string(1, char16_t(0x4E00 + k)));
        for (std::size_t k = 0; k < std::size(specials); ++k) {
            const std::size_t at = std::min(recipe.pieces.size(), 1 + 3 * k);
            recipe.pieces.insert(recipe.pieces.begin() + static_cast<std::ptrdiff_t>(at), specials[k]);
        }
        recipe.skew = 1.5;
        recipe.entries = 1 + random() % 3000;
        recipe.mostPieces = 59;
        recipe.emptyChance = 0.2;
        recipe.seed = random();
        testing_tables::RandomTable table = testing_tables::randomTable(recipe);
        table.ids.push_back(1);
        table.texts.push_back(u"ab");
        huf::THufFile packed;
        packed.setStringTable(table.ids, table.texts);
        SCOPED_TRACE(round);
        expectSameOutcome(saveBytes(packed));
    }
}

TEST(HufFileExport, SurrogatesComeOutAsPairsOrAloneWhereverTheyStand) {
    // Pairs, and halves alone, next to "#" and to the ends of texts, so that
    // each falls before, at and after every place where the byte forms stop.
    std::mt19937 random(11);
    static const std::u16string pieces[] = {u"\U0001F600", u"\U00010000", u"\U0010FFFF", u"\xD800",
                                            u"\xDBFF",     u"\xDC00",     u"\xDFFF",     u"#",
                                            u"10",         u"x",          u"\u4E2D",     u"word "};
    huf::LongwordArray ids;
    huf::WideStringArray texts;
    for (std::uint32_t i = 0; i < 3000; ++i) {
        std::u16string text;
        for (std::size_t k = random() % 40; k > 0; --k) text += pieces[random() % std::size(pieces)];
        ids.push_back(i);
        texts.push_back(text);
    }
    huf::THufFile packed;
    packed.setStringTable(ids, texts);
    expectSameOutcome(saveBytes(packed));
}

#if !defined(_WIN32)
TEST(HufFileExport, FromAPipeAsFromAFile) {
    // A pipe cannot be read at any position, so the export reads it whole.
    huf::THufFile packed;
    packed.setStringTable({1, 2, 3}, {u"one #1", u"", u"\u4E09\tthree"});
    const std::vector<std::uint8_t> bytes = saveBytes(packed);
    TempDir dir;
    const std::string pipe = dir.file("in.huf");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] { writeBytes(pipe, bytes); });
    modes::HufFileToCsv(pipe, dir.file("out.cvs"));
    writer.join();
    EXPECT_EQ(readText(dir.file("out.cvs")), exportOutcome(Path::openThenExport, bytes));
}
#endif

TEST(HufFileExport, DamagedFilesFailOrSucceedAlike) {
    for (const DamagedFile& file : damagedHufFiles()) {
        SCOPED_TRACE(file.name);
        const std::string viaTexts = exportOutcome(Path::openThenExport, file.bytes);
        if (!file.outcome.starts_with("opened: ")) {
            EXPECT_EQ(viaTexts, "failed: " + file.outcome);
        }
        expectSameText(exportOutcome(Path::straightFromFile, file.bytes), viaTexts);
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
