// Properties over random tables: whatever is packed reads back, and a text
// table survives any number of unpack/pack rounds byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "support/PaddingRule.h"
#include "support/TempDir.h"
#include "testing/RandomTable.h"
#include "testing/Utf8.h"
#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/huf/HufFile.h"

using namespace vellicord;

using namespace testing_support;

namespace {

using testing_tables::RandomTable;

// Texts full of what tends to break a text table: line breaks, escapes and
// "#" before digits, separators, surrogates paired and alone; small tables
// of up to 30 entries over alphabets of 2 pieces and more.
RandomTable randomTable(std::mt19937& random) {
    testing_tables::TableRecipe recipe = testing_tables::hostileRecipe();
    recipe.seed = random();
    recipe.entries = random() % 30;
    recipe.pieces.resize(2 + random() % (recipe.pieces.size() - 1));
    RandomTable table = testing_tables::randomTable(recipe);
    std::set<char16_t> distinct;
    for (const auto& text : table.texts) distinct.insert(text.begin(), text.end());
    if (distinct.size() == 1) {
        table.ids.push_back(7);
        table.texts.push_back(u"ab");
    }
    return table;
}

huf::WideStringArray withNotice(const RandomTable& table) {
    huf::THufFile notice;
    notice.setStringTable({huf::kReservedId1}, {u""});
    huf::WideStringArray texts;
    for (std::size_t i = 0; i < table.ids.size(); ++i) {
        const bool reserved = table.ids[i] == huf::kReservedId1 || table.ids[i] == huf::kReservedId2;
        texts.push_back(reserved ? notice.texts[0] : table.texts[i]);
    }
    return texts;
}

// The table as earlier versions of the export wrote it: each character
// beyond U+FFFF as its two surrogates, three bytes each. Such files must
// still import to the same texts.
std::string withThreeByteSurrogates(const std::string& csv) {
    std::string out;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const auto byte = [&csv, i](std::size_t k) { return static_cast<unsigned char>(csv[i + k]); };
        if (i + 3 < csv.size() && (byte(0) & 0xF8) == 0xF0) {
            const unsigned codePoint =
                ((byte(0) & 0x07u) << 18) | ((byte(1) & 0x3Fu) << 12) | ((byte(2) & 0x3Fu) << 6) | (byte(3) & 0x3Fu);
            testing_tables::appendUtf8(out, 0xD800 + ((codePoint - 0x10000) >> 10));
            testing_tables::appendUtf8(out, 0xDC00 + ((codePoint - 0x10000) & 0x3FF));
            i += 3;
        } else {
            out += csv[i];
        }
    }
    return out;
}

}  // namespace

TEST(RoundTrip, PackedTablesOpenWithTheirTexts) {
    std::mt19937 random(20261213);
    for (int round = 0; round < 300; ++round) {
        const RandomTable generated = randomTable(random);
        huf::THufFile packed;
        packed.setStringTable(generated.ids, generated.texts);
        huf::MemoryStream file;
        packed.Save(file);
        huf::THufFile opened;
        opened.Open(file);
        ASSERT_EQ(opened.ids, generated.ids);
        const huf::WideStringArray expected = withNotice(generated);
        if (spareBitsReadAsNothing(packed)) {
            ASSERT_EQ(opened.texts, expected) << "round " << round;
        } else {
            ASSERT_EQ(opened.texts.size(), expected.size());
            ASSERT_TRUE(opened.texts.back().starts_with(expected.back())) << "round " << round;
            ASSERT_EQ(huf::WideStringArray(opened.texts.begin(), opened.texts.end() - 1),
                      huf::WideStringArray(expected.begin(), expected.end() - 1));
        }
    }
}

TEST(RoundTrip, TextTablesSurviveRepeatedUnpackAndPack) {
    std::mt19937 random(7);
    TempDir dir;
    const std::string huf = dir.file("t.huf"), first = dir.file("1.cvs"), second = dir.file("2.cvs");
    int compared = 0;
    for (int round = 0; round < 150; ++round) {
        const RandomTable generated = randomTable(random);
        huf::THufFile packed;
        packed.setStringTable(generated.ids, generated.texts);
        packed.SaveToFile(huf);
        if (!spareBitsReadAsNothing(packed)) {
            continue;  // zero padding may decode into the last text
        }

        huf::THufFile opened;
        opened.OpenFromFile(huf);
        HufCsv::HufToCsv(opened, first);
        const std::string edited = dir.file("edited.cvs");
        writeText(edited, round % 2 == 0 ? readText(first) : withThreeByteSurrogates(readText(first)));
        huf::THufFile imported;
        HufCsv::CsvToHuf(imported, edited);
        ASSERT_EQ(imported.texts, opened.texts) << "round " << round;
        imported.SaveToFile(huf);
        if (!spareBitsReadAsNothing(imported)) {
            continue;  // zero padding may decode into the last text
        }
        ++compared;

        huf::THufFile reopened;
        reopened.OpenFromFile(huf);
        HufCsv::HufToCsv(reopened, second);
        ASSERT_EQ(readText(second), readText(first)) << "round " << round;
    }
    EXPECT_GT(compared, 50);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"1.cvs", "2.cvs", "edited.cvs", "t.huf"}));
}

TEST(RoundTrip, FourByteUtf8ReadsAsSurrogatePairs) {
    TempDir dir;
    writeText(dir.file("in.cvs"), "H\r\n1;\xF0\x9F\x98\x80 smile\r\n2;\xF4\x8F\xBF\xBF\r\n3;last\r\n");
    huf::THufFile imported;
    HufCsv::CsvToHuf(imported, dir.file("in.cvs"));
    imported.SaveToFile(dir.file("t.huf"));
    huf::THufFile opened;
    opened.OpenFromFile(dir.file("t.huf"));
    EXPECT_EQ(opened.texts[0], u"\U0001F600 smile");
    EXPECT_EQ(opened.texts[1], u"\U0010FFFF");
}

TEST(RoundTrip, LongTextsKeepEveryCharacterWhereverItStands) {
    // Runs of plain ASCII of every length between the characters that need
    // a closer look, so that each of them falls at every place of the
    // blocks that plain runs are moved in.
    static const std::u16string special[] = {std::u16string(1, u'\0'),
                                             u"\t",
                                             u"\n",
                                             u"\r",
                                             u"#",
                                             u"#35",
                                             u"#1",
                                             u"\u00E9",
                                             u"\u4E2D",
                                             u"\U0001F600",
                                             u"\x7F",
                                             u"~"};
    std::mt19937 random(3);
    huf::LongwordArray ids;
    huf::WideStringArray texts;
    for (std::size_t entry = 0; entry < 200; ++entry) {
        std::u16string text;
        while (text.size() < 300) {
            for (std::size_t run = random() % 41; run > 0; --run)
                text.push_back(static_cast<char16_t>(u' ' + random() % 94));
            text += special[random() % std::size(special)];
        }
        ids.push_back(static_cast<std::uint32_t>(entry));
        texts.push_back(text);
    }
    huf::THufFile table;
    table.ids = ids;
    table.texts = texts;
    TempDir dir;
    HufCsv::HufToCsv(table, dir.file("t.cvs"));
    huf::THufFile imported;
    HufCsv::CsvToHuf(imported, dir.file("t.cvs"));
    EXPECT_EQ(imported.ids, ids);
    EXPECT_EQ(imported.texts, texts);
}
