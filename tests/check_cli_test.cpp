// -check and -chars as users meet them: exact console bytes, exit codes, the
// FILE:LINE of each finding for every kind of translation file and line
// end, and the character list -chars writes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/ConverterInFolder.h"
#include "support/RunProgram.h"
#include "support/SystemTexts.h"
#include "support/TempDir.h"

using namespace testing_support;

namespace {

// Every expected console text in this file begins with this banner, which is computed once before
// the first test runs.
const std::string kBanner = expectedBanner();

// Builds the whole console output of a -check run that got past reading both files. Each finding
// carries its own CR LF; then come an empty line, the summary, the optional extra lines in more,
// and a final empty line. With no findings, the Checking line is followed directly by the empty
// line. Console lines end in CR LF whatever line ends the input files use.
std::string checked(const std::string& source, const std::string& translation, const std::string& findings,
                    const std::string& summary, const std::string& more = {}) {
    return kBanner + "Reading " + source + "...\r\nChecking " + translation + "...\r\n" + findings + "\r\n" + summary +
           "\r\n" + more + "\r\n";
}

// Four entries, one of each kind of slip, and one that is fine.
const std::string kSourceLines[] = {
    "Do not remove first line", "  1;Hello %s!", "  2;<b>Bold</b> text", "  3;Fine", "  4;Two words here",
};
const std::string kTranslationLines[] = {
    "Do not remove first line", "  1;Hallo!", "  2;<b>Fetter</b> Text", "  3;Gut", "  4;Zwei  W\xC3\xB6rter hier",
};

// The line end is added after every line, the last one included, so each file ends with a line
// end. The array reference takes exactly five lines.
std::string joined(const std::string (&lines)[5], const std::string& end) {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// An empty subclass, so these tests run under their own name on the ConverterInFolder fixture.
class CheckCli : public ConverterInFolder {};

}  // namespace

TEST_F(CheckCli, TextTableLinesWithEveryLineEnd) {
    // The source keeps CR LF, and only the translation's line end changes. CR LF, LF and a lone CR
    // must all give the same FILE:LINE.
    writeText(dir.file("en.cvs"), joined(kSourceLines, "\r\n"));
    for (const char* end : {"\r\n", "\n", "\r"}) {
        writeText(dir.file("de.cvs"), joined(kTranslationLines, end));
        const RunResult result = run({"-check", "en.cvs", "de.cvs"});
        EXPECT_EQ(result.output,
                  checked("en.cvs", "de.cvs",
                          "de.cvs:2: error: id 1: the translation lacks the placeholder \"%s\" [printf]\r\n"
                          "de.cvs:5: warning: id 4: the translation has two blanks in a row and the source does not "
                          "[double-blank]\r\n",
                          "Done, 4 strings checked: 1 error, 1 warning"));
        // One error makes the exit code 1. WarningsAloneExitWithZero shows that warnings by
        // themselves leave it at 0.
        EXPECT_EQ(result.exitCode, 1);
    }
}

TEST_F(CheckCli, WarningsAloneExitWithZero) {
    // In entry 1, the source "Name: " ends with a blank and the French text does not. Entry 2 is
    // copied unchanged, and since it is several words, the unchanged rule applies to it.
    writeText(dir.file("en.cvs"), "H\n1;Name: \n2;Press any key\n");
    writeText(dir.file("fr.cvs"), "H\n1;Nom :\n2;Press any key\n");
    const RunResult result = run({"-check", "en.cvs", "fr.cvs"});
    EXPECT_EQ(result.output,
              checked("en.cvs", "fr.cvs",
                      "fr.cvs:2: warning: id 1: the source ends with a blank and the translation does not [blanks]\r\n"
                      "fr.cvs:3: warning: id 2: the translation is the same as the source [unchanged]\r\n",
                      "Done, 2 strings checked: 0 errors, 2 warnings"));
    EXPECT_EQ(result.exitCode, 0);

    // The trailing blank is restored and entry 2 is translated. Both runs exit with 0, and only
    // the first has findings.
    writeText(dir.file("fr.cvs"), "H\n1;Nom : \n2;Appuyez sur une touche\n");
    const RunResult clean = run({"-check", "en.cvs", "fr.cvs"});
    EXPECT_EQ(clean.output, checked("en.cvs", "fr.cvs", "", "Done, 2 strings checked: 0 errors, 0 warnings"));
    EXPECT_EQ(clean.exitCode, 0);
}

// Entries pair by id, the k-th with the k-th; what is left over is reported
// where it stands in the translation, and the source's leftovers come last.
TEST_F(CheckCli, IdsPairedByOccurrence) {
    // Source ids are 7, 5, 5, 9 and translation ids are 5, 8, 7. The 7s pair, and the first 5
    // pairs with the only translated 5, so 2 strings are checked. Id 8 is reported at de.cvs:3,
    // where it stands. The surplus source 5 and id 9 have no translation line and come after it.
    // That makes 3 errors in all.
    writeText(dir.file("en.cvs"), "H\n7;Seven\n5;Five\n5;Five again\n9;Nine\n");
    writeText(dir.file("de.cvs"), "H\n5;F\xC3\xBCnf\n8;Acht\n7;Sieben\n");
    const RunResult result = run({"-check", "en.cvs", "de.cvs"});
    EXPECT_EQ(result.output, checked("en.cvs", "de.cvs",
                                     "de.cvs:3: error: id 8: the source has no entry with this id [ids]\r\n"
                                     "de.cvs: error: id 5: the source has 2 entries with this id, the translation 1 "
                                     "[ids]\r\n"
                                     "de.cvs: error: id 9: the translation has no entry with this id [ids]\r\n",
                                     "Done, 2 strings checked: 3 errors, 0 warnings"));
    EXPECT_EQ(result.exitCode, 1);
}

TEST_F(CheckCli, HufTranslationHasNoLines) {
    writeText(dir.file("en.cvs"), joined(kSourceLines, "\r\n"));
    writeText(dir.file("de.cvs"), joined(kTranslationLines, "\r\n"));
    // Both tables are packed first, and ASSERT stops the test if packing fails. HUF files have no
    // lines, so the same findings carry only the file name.
    ASSERT_EQ(run({"-packtxt", "de.cvs", "de.huf"}).exitCode, 0);
    ASSERT_EQ(run({"-packtxt", "en.cvs", "en.huf"}).exitCode, 0);
    const RunResult result = run({"-check", "en.huf", "de.huf"});
    EXPECT_EQ(result.output,
              checked("en.huf", "de.huf",
                      "de.huf: error: id 1: the translation lacks the placeholder \"%s\" [printf]\r\n"
                      "de.huf: warning: id 4: the translation has two blanks in a row and the source does not "
                      "[double-blank]\r\n",
                      "Done, 4 strings checked: 1 error, 1 warning"));
    EXPECT_EQ(result.exitCode, 1);
}

// A PO file's line is where the entry's msgstr begins, with LF or CR LF,
// also when the string is wrapped over continuation lines. Unfinished
// entries are neither checked nor missing; a translation made for another
// source text is stale.
TEST_F(CheckCli, PoLinesAndUnfinishedEntries) {
    // Entries 1, 2 and 5 are checked. Entry 3 has an empty msgstr, so it is untranslated. Entry 4
    // is fuzzy, so it is skipped. Id 6 exists only as an obsolete #~ entry, so the source's id 6
    // counts as missing. Entry 5's msgid differs from the source's "New text", which makes it
    // stale.
    writeText(dir.file("en.cvs"), "H\n1;Hello %s!\n2;Two words\n3;Not yet\n4;Fuzzy %d\n5;New text\n6;Gone\n");
    const std::string po =
        "msgid \"\"\n"  // 1
        "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\n"
        "msgctxt \"1\"\n"  // 4
        "msgid \"Hello %s!\"\n"
        "msgstr \"\"\n"  // 6
        "\"Hallo \"\n"
        "\"du!\"\n"
        "\n"
        "msgctxt \"2\"\n"
        "msgid \"Two words\"\n"
        "msgstr \"Zwei  W\xC3\xB6rter\"\n"  // 12
        "\n"
        "msgctxt \"3\"\n"
        "msgid \"Not yet\"\n"
        "msgstr \"\"\n"
        "\n"
        "#, fuzzy\n"
        "msgctxt \"4\"\n"
        "msgid \"Fuzzy %d\"\n"
        "msgstr \"Unscharf\"\n"
        "\n"
        "msgctxt \"5\"\n"
        "msgid \"Old text\"\n"
        "msgstr \"Alter Text\"\n"  // 25
        "\n"
        "#~ msgctxt \"6\"\n"
        "#~ msgid \"Gone\"\n"
        "#~ msgstr \"Weg\"\n";
    const std::string findings =
        "de.po:6: error: id 1: the translation lacks the placeholder \"%s\" [printf]\r\n"
        "de.po:12: warning: id 2: the translation has two blanks in a row and the source does not [double-blank]\r\n"
        "de.po:25: warning: id 5: the translation was made for another source text, \"Old text\" [stale]\r\n"
        "de.po: error: id 6: the translation has no entry with this id [ids]\r\n";
    // The second pass turns each real LF into CR LF. The header's \n is a backslash and a letter
    // in the file, so it is left alone.
    for (const bool crlf : {false, true}) {
        std::string text = po;
        if (crlf) {
            text.clear();
            for (const char c : po) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        writeText(dir.file("de.po"), text);
        const RunResult result = run({"-check", "en.cvs", "de.po"});
        EXPECT_EQ(result.output, checked("en.cvs", "de.po", findings, "Done, 3 strings checked: 2 errors, 2 warnings",
                                         "3 translated, 1 fuzzy, 1 untranslated, 1 obsolete\r\n"));
        EXPECT_EQ(result.exitCode, 1);
    }
}

TEST_F(CheckCli, FailuresToReadNameTheirFile) {
    writeText(dir.file("en.cvs"), "H\n1;One\n");
    writeText(dir.file("bad.cvs"), "H\nabc;x\n");
    // A valid PO file, but the second case gives it as the source, which the message says -check
    // refuses.
    writeText(dir.file("en.po"), "msgctxt \"1\"\nmsgid \"One\"\nmsgstr \"Eins\"\n");
    const struct {
        std::vector<std::string> parameters;
        std::string output;
    } cases[] = {
        {{"-check", "none.cvs", "en.cvs"},
         kBanner + "Reading none.cvs...\r\nFatal error!\r\nCannot open file \"" + dir.file("none.cvs") + "\". " +
             fileNotFoundText() + "\r\n"},
        {{"-check", "en.cvs", "bad.cvs"},
         kBanner + "Reading en.cvs...\r\nChecking bad.cvs...\r\nFatal error!\r\nError in line 0: 'abc' is not a valid "
                   "integer value (file line 2)\r\n"},
        {{"-check", "en.po", "en.cvs"},
         kBanner + "Reading en.po...\r\nFatal error!\r\nThe source must be a HUF file or a text table, and \"en.po\" "
                   "is a PO file; give a PO file as the translation\r\n"},
    };
    // In each case reading stops at the first failure, nothing is checked, and the exit code is 1.
    // When the source cannot be read, the Checking line never appears.
    for (const auto& c : cases) {
        const RunResult result = run(c.parameters);
        EXPECT_EQ(result.output, c.output);
        EXPECT_EQ(result.exitCode, 1);
    }
}

TEST_F(CheckCli, CharsOfATableWithSurrogatePairsAndControls) {
    // U+1F600 as four-byte UTF-8 and as the export's two three-byte halves;
    // TAB, NUL, LF and CR escaped; a no-break space and an ideographic space.
    writeText(dir.file("t.cvs"),
              "H\r\n"
              "1;b\xF0\x9F\x98\x80 a#9#0\r\n"
              "2;\xED\xA0\xBD\xED\xB8\x80#10\xC3\xA9#13\xC2\xA0\xE3\x80\x80\xE4\xB8\xAD\r\n"
              "3;\r\n");
    // Filled with longer text beforehand, so the expected content shows that the file is replaced
    // whole and no tail of the old text is left behind.
    writeText(dir.file("chars.txt"), "an older, longer list of characters\n");
    const RunResult result = run({"-chars", "t.cvs", "chars.txt"});
    // The blank, the escaped TAB, NUL, LF and CR, and the two space characters are not listed.
    // U+1F600 is counted once, although it is written two ways. That leaves 5 characters. Entry 3
    // is empty and still counts as a string processed.
    EXPECT_EQ(result.output,
              kBanner +
                  "Listing the characters of t.cvs...\r\n\r\nDone, 3 strings processed: 5 characters, 3 of "
                  "them outside ASCII\r\n\r\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(readText(dir.file("chars.txt")), "ab\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\n");
    // Only the input and the list remain in the folder, with no temporary files.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"chars.txt", "t.cvs"}));
}

TEST_F(CheckCli, CharsOfAPoFileAreWhatItPacks) {
    // Entry 2's msgstr is empty, so its msgid "xyz" is what gets packed. Entry 1 contributes its
    // msgstr, not "abc". That gives t, x, y, z and one character outside ASCII: 5 in all.
    writeText(dir.file("t.po"),
              "msgctxt \"1\"\nmsgid \"abc\"\nmsgstr \"\xC3\xA9t\xC3\xA9\"\n\n"
              "msgctxt \"2\"\nmsgid \"xyz\"\nmsgstr \"\"\n");
    const RunResult result = run({"-chars", "t.po", "chars.txt"});
    EXPECT_EQ(result.output,
              kBanner +
                  "Listing the characters of t.po...\r\n\r\nDone, 2 strings processed: 5 characters, 1 of "
                  "them outside ASCII\r\n\r\n");
    EXPECT_EQ(readText(dir.file("chars.txt")), "txyz\xC3\xA9\n");
}

TEST_F(CheckCli, CharsLeavesTheOutputAloneOnFailure) {
    writeText(dir.file("bad.cvs"), "H\nabc;x\n");
    // The run must fail without touching an existing output.
    writeText(dir.file("chars.txt"), "kept");
    const RunResult result = run({"-chars", "bad.cvs", "chars.txt"});
    EXPECT_EQ(result.output, kBanner +
                                 "Listing the characters of bad.cvs...\r\nFatal error!\r\nError in line 0: 'abc' "
                                 "is not a valid integer value (file line 2)\r\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readText(dir.file("chars.txt")), "kept");
}

// Tables of several thousand lines are read and checked in blocks, in any
// order; still the first bad line in file order is the one reported, the
// source's before the translation's, and no finding comes before it.
TEST_F(CheckCli, FirstBadLineOfLargeTablesWins) {
    // Entries get ids 1 to n, each with a %s. The map's keys are 0-based entry indexes, and each
    // value replaces that entry's whole line, line end included.
    const auto table = [](std::size_t entries, const std::map<std::size_t, std::string>& replaced) {
        std::string text = "H\r\n";
        for (std::size_t i = 0; i < entries; ++i) {
            const auto line = replaced.find(i);
            text += line != replaced.end() ? line->second : std::to_string(i + 1) + ";Text %s\r\n";
        }
        return text;
    };
    // Large enough that both files are read and checked in several blocks.
    constexpr std::size_t kEntries = 40000;
    writeText(dir.file("en.cvs"), table(kEntries, {}));
    // Entry 3 only lacks its placeholder, a check finding that never shows because reading fails
    // first. The read failures are bad UTF-8 at entries 20000 and 35000 and a bad id at 39000, and
    // the earliest of them, 20000, must be reported.
    writeText(dir.file("bad-texts.cvs"), table(kEntries, {{3, "4;No placeholder\r\n"},
                                                          {35000, "35001;ab\xFF\r\n"},
                                                          {20000, "20001;ab\xFF\r\n"},
                                                          {39000, "zz;Text\r\n"}}));
    // Here the bad id at 39000 is the only read failure, so it is reported although the printf
    // slip comes earlier.
    writeText(dir.file("bad-id.cvs"), table(kEntries, {{3, "4;No placeholder\r\n"}, {39000, "zz;Text\r\n"}}));
    writeText(dir.file("bad-late.cvs"), table(kEntries, {{30000, "30001;ab\xFF\r\n"}}));
    const std::string badText20000 =
        "Error in line 20000: invalid UTF-8 lead byte at column 9 (file line 20002)" + kNotUtf8 + "\r\n";
    const std::string badText30000 =
        "Error in line 30000: invalid UTF-8 lead byte at column 9 (file line 30002)" + kNotUtf8 + "\r\n";
    // In the third case, the source's bad entry 30000 wins over the translation's earlier 20000
    // because the source is read first. In the fourth, the translation, none.cvs, is never opened.
    const struct {
        std::vector<std::string> parameters;
        std::string output;
    } cases[] = {
        {{"-check", "en.cvs", "bad-texts.cvs"},
         kBanner + "Reading en.cvs...\r\nChecking bad-texts.cvs...\r\nFatal error!\r\n" + badText20000},
        {{"-check", "en.cvs", "bad-id.cvs"},
         kBanner + "Reading en.cvs...\r\nChecking bad-id.cvs...\r\nFatal error!\r\nError in line 39000: 'zz' is not "
                   "a valid integer value (file line 39002)\r\n"},
        {{"-check", "bad-late.cvs", "bad-texts.cvs"},
         kBanner + "Reading bad-late.cvs...\r\nFatal error!\r\n" + badText30000},
        {{"-check", "bad-late.cvs", "none.cvs"},
         kBanner + "Reading bad-late.cvs...\r\nFatal error!\r\n" + badText30000},
        {{"-chars", "bad-texts.cvs", "chars.txt"},
         kBanner + "Listing the characters of bad-texts.cvs...\r\nFatal error!\r\n" + badText20000},
    };
    for (const auto& c : cases) {
        const RunResult result = run(c.parameters);
        // Names the case's second file, so a failure shows which case it was.
        EXPECT_EQ(result.output, c.output) << c.parameters[2];
        EXPECT_EQ(result.exitCode, 1);
    }
}
