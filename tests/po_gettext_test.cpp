// gettext's own tools as the judges of the PO files: msgfmt -c accepts what
// -po writes, msgcat --no-wrap leaves it as it is, and whatever the tools
// make of it (wrapped at other widths, fuzzy marks set or cleared, CR LF
// line ends) packs to the same HUF file. The expected HUF files are made by
// the HUF module from the texts the game is to show, so that every text of
// a random table is checked at once, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "support/GettextTools.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "vellicord/huf/HufFile.h"

using namespace vellicord;

using namespace testing_support;

namespace {

struct Table {
    huf::LongwordArray ids;
    std::vector<std::u16string> texts;
};

// Pieces that stress every escape: line breaks, quotes, backslashes, "#"
// before digits, NUL, controls, blanks at either end, characters beyond
// U+FFFF.
const std::u16string kPieces[] = {
    u"a",  u"Zed", u" ",  u"\t", u"\n",   u"\r",     u"\"",           u"\\",         u"#",
    u"0",  u"35",  u"9",  u"10", u"13",   u"\u00E4", u"\u20AC",       u"\U0001F600", std::u16string(1, u'\0'),
    u"\a", u"\b",  u"\f", u"\v", u"\x01", u"\x7F",   u"\u65E5\u672C",
};

std::u16string randomText(std::mt19937& random) {
    std::u16string text;
    const int pieces = std::uniform_int_distribution<int>(0, 12)(random);
    for (int k = 0; k < pieces; ++k) {
        text += kPieces[std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) - 1)(random)];
    }
    return text;
}

// Ids from a small range, so that many repeat, and now and then a reserved
// one.
std::uint32_t randomId(std::mt19937& random) {
    const int pick = std::uniform_int_distribution<int>(0, 40)(random);
    if (pick == 0) return huf::kReservedId1;
    if (pick == 1) return huf::kReservedId2;
    return static_cast<std::uint32_t>(pick);
}

// A translation keeps its source's leading and trailing line breaks, as
// msgfmt -c asks.
std::u16string translationOf(const std::u16string& text) {
    if (text.size() < 2) return text;
    std::size_t middle = text.size() / 2;
    if (text[middle] >= 0xDC00 && text[middle] <= 0xDFFF) ++middle;
    if (middle >= text.size()) return text;
    return text.substr(0, middle) + u"\u00DC" + text.substr(middle);
}

void saveHuf(const Table& table, const std::string& fileName) {
    huf::THufFile file;
    file.setStringTable(table.ids, huf::WideStringArray(table.texts.begin(), table.texts.end()));
    file.SaveToFile(fileName);
}

class GettextOracle : public ::testing::Test {
protected:
    TempDir dir;

    void convert(const std::vector<std::string>& parameters) {
        RunOptions options;
        options.workingDirectory = dir.path().string();
        const RunResult result = runConverter(parameters, options);
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }

    void tool(const std::string& commandLine) {
        const std::string errors = dir.file("tool-errors.txt");
        ASSERT_TRUE(runTool("cd '" + dir.path().string() + "' && " + commandLine, errors)) << commandLine << "\n"
                                                                                           << readText(errors);
    }

    // The file packs to exactly the expected HUF file.
    void expectPacksTo(const std::string& po, const std::string& expectedHuf) {
        convert({"-packpo", po, po + ".huf"});
        EXPECT_EQ(readBytes(dir.file(po + ".huf")), readBytes(dir.file(expectedHuf))) << po;
    }

    void expectCanonical(const std::string& po) {
        tool("msgfmt -c -o /dev/null " + po);
        tool("msgcat --no-wrap -o " + po + ".cat " + po);
        EXPECT_EQ(readText(dir.file(po + ".cat")), readText(dir.file(po))) << po;
    }

    void toCrLf(const std::string& from, const std::string& to) {
        std::string text;
        for (const char c : readText(dir.file(from))) {
            if (c == '\n') text += '\r';
            text += c;
        }
        writeText(dir.file(to), text);
    }
};

}  // namespace

// A dozen tool runs per round: in the slow set.
using PoGettextSlow = GettextOracle;
using PoGettext = GettextOracle;

TEST_F(PoGettextSlow, RandomTablesSurviveTheToolsAndComeBackWhole) {
    SKIP_WITHOUT_GETTEXT_TOOL("msgfmt");
    SKIP_WITHOUT_GETTEXT_TOOL("msgcat");
    SKIP_WITHOUT_GETTEXT_TOOL("msgattrib");
    std::mt19937 random(2026);
    for (int round = 0; round < 3; ++round) {
        Table source;
        Table translation;
        Table shown;
        for (int i = 0; i < 300; ++i) {
            source.ids.push_back(randomId(random));
            source.texts.push_back(randomText(random));
        }
        // For each id its first few entries translated (some with an empty
        // text), in a shuffled order that keeps each id's entries in theirs,
        // and a few entries the source lacks.
        std::map<std::uint32_t, std::vector<std::size_t>> entriesOfId;
        for (std::size_t i = 0; i < source.ids.size(); ++i) entriesOfId[source.ids[i]].push_back(i);
        std::vector<std::size_t> chosen;
        for (auto& [id, entries] : entriesOfId) {
            entries.resize(std::uniform_int_distribution<std::size_t>(0, entries.size())(random));
            chosen.insert(chosen.end(), entries.begin(), entries.end());
        }
        std::shuffle(chosen.begin(), chosen.end(), random);
        std::map<std::uint32_t, std::size_t> taken;
        for (std::size_t& i : chosen) i = entriesOfId[source.ids[i]][taken[source.ids[i]]++];
        for (const std::size_t i : chosen) {
            translation.ids.push_back(source.ids[i]);
            translation.texts.push_back(random() % 8 == 0 ? u"" : translationOf(source.texts[i]));
        }
        for (int i = 0; i < 5; ++i) {
            translation.ids.push_back(1000 + static_cast<std::uint32_t>(i));
            translation.texts.push_back(u"orphan " + randomText(random));
        }
        // The k-th entry with an id takes the k-th translation with it.
        std::map<std::uint32_t, std::vector<std::u16string>> byId;
        for (std::size_t j = 0; j < translation.ids.size(); ++j)
            byId[translation.ids[j]].push_back(translation.texts[j]);
        std::map<std::uint32_t, std::size_t> seen;
        for (std::size_t i = 0; i < source.ids.size(); ++i) {
            const std::size_t k = seen[source.ids[i]]++;
            const auto& candidates = byId[source.ids[i]];
            const bool translated = k < candidates.size() && !candidates[k].empty();
            shown.ids.push_back(source.ids[i]);
            shown.texts.push_back(translated ? candidates[k] : source.texts[i]);
        }
        saveHuf(source, dir.file("en.huf"));
        saveHuf(translation, dir.file("de.huf"));
        saveHuf(shown, dir.file("shown.huf"));

        convert({"-po", "en.huf", "en.pot"});
        expectCanonical("en.pot");
        expectPacksTo("en.pot", "en.huf");

        convert({"-po", "en.huf", "de.huf", "de.po"});
        expectCanonical("de.po");
        expectPacksTo("de.po", "shown.huf");
        tool("msgcat -w 40 -o w40.po de.po");
        expectPacksTo("w40.po", "shown.huf");
        tool("msgcat -w 79 -o w79.po de.po");
        expectPacksTo("w79.po", "shown.huf");
        toCrLf("de.po", "crlf.po");
        expectPacksTo("crlf.po", "shown.huf");
        tool("msgattrib --set-fuzzy -o fuzzy.po de.po");
        expectPacksTo("fuzzy.po", "en.huf");
        tool("msgattrib --clear-fuzzy -o cleared.po fuzzy.po");
        expectPacksTo("cleared.po", "shown.huf");
    }
}

TEST_F(PoGettext, UpdateCarriesTranslationsOverById) {
    SKIP_WITHOUT_GETTEXT_TOOL("msgfmt");
    SKIP_WITHOUT_GETTEXT_TOOL("msgcat");
    SKIP_WITHOUT_GETTEXT_TOOL("msgattrib");
    writeText(dir.file("v1.cvs"),
              "Do not remove first line\n1;New Game\n2;Load a saved game\n3;Quit\n4;Credits\n5;Options\n");
    writeText(dir.file("de.cvs"),
              "Do not remove first line\n1;Neues Spiel\n2;Spielstand laden\n3;Beenden\n5;Optionen\n");
    convert({"-po", "v1.cvs", "de.cvs", "v1.po"});
    // The translator's own comment and a fuzzy mark made in the editor.
    std::string v1 = readText(dir.file("v1.po"));
    const std::string header = v1.substr(0, v1.find("\nmsgctxt"));
    v1.replace(v1.find("msgctxt \"1\""), 0, "# checked by Anna\n");
    v1.replace(v1.find("msgctxt \"5\""), 0, "#, fuzzy\n");
    writeText(dir.file("v1.po"), v1);

    // The game's update rewrites entry 2, drops 3 and 4, adds 6.
    writeText(dir.file("v2.cvs"),
              "Do not remove first line\n1;New Game\n2;Load a saved game#10or start anew\n5;Options\n6;Achievements\n");
    RunOptions options;
    options.workingDirectory = dir.path().string();
    const RunResult result = runConverter({"-po", "v2.cvs", "v1.po", "v2.po"}, options);
    EXPECT_EQ(result.output,
              expectedBanner() +
                  "Exporting v2.cvs...\r\nReading the translation v1.po...\r\n\r\nDone, 4 strings processed\r\n"
                  "1 translated, 2 fuzzy, 1 untranslated, 1 obsolete\r\n\r\n");
    EXPECT_EQ(readText(dir.file("v2.po")),
              header +
                  "\n"
                  "# checked by Anna\n"
                  "msgctxt \"1\"\nmsgid \"New Game\"\nmsgstr \"Neues Spiel\"\n"
                  "\n"
                  "#, fuzzy\n"
                  "#| msgid \"Load a saved game\"\n"
                  "msgctxt \"2\"\nmsgid \"\"\n\"Load a saved game\\n\"\n\"or start anew\"\n"
                  "msgstr \"Spielstand laden\"\n"
                  "\n"
                  "#, fuzzy\n"
                  "msgctxt \"5\"\nmsgid \"Options\"\nmsgstr \"Optionen\"\n"
                  "\n"
                  "msgctxt \"6\"\nmsgid \"Achievements\"\nmsgstr \"\"\n"
                  "\n"
                  "#~ msgctxt \"3\"\n#~ msgid \"Quit\"\n#~ msgstr \"Beenden\"\n");
    expectCanonical("v2.po");

    // A second update that brings entry 3 back revives its translation.
    writeText(dir.file("v3.cvs"), "Do not remove first line\n1;New Game\n3;Quit\n");
    convert({"-po", "v3.cvs", "v2.po", "v3.po"});
    EXPECT_NE(readText(dir.file("v3.po")).find("msgctxt \"3\"\nmsgid \"Quit\"\nmsgstr \"Beenden\"\n"),
              std::string::npos);
    expectCanonical("v3.po");
}
