// -po and -packpo as users meet them: exact console bytes, exit codes and
// files, and outputs left untouched by a failure.
#include <gtest/gtest.h>

#include "support/ConverterInFolder.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

using namespace testing_support;

namespace {

// The exact opening of every PO file written here; VELLICORD_VERSION is joined to the literal at
// compile time, so the expected header follows the built version.
const std::string kHeader =
    "# The game's text table for translation, made by Vellicord.\n"
    "# Each msgctxt holds its entry's id: leave it as it is, translate msgstr.\n"
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Project-Id-Version: game text table\\n\"\n"
    "\"MIME-Version: 1.0\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Content-Transfer-Encoding: 8bit\\n\"\n"
    "\"X-Generator: Vellicord " VELLICORD_VERSION "\\n\"\n";

// A source with a line break, a duplicate id, quotes and a backslash, a
// reserved id, and an escaped "#" and NUL.
const std::string kSource =
    "Do not remove first line\n"
    "1;Hello\n"
    "2;Line one#10Line two\n"
    "2;Say \"hi\" \\ bye\n"
    "1062286656;notice\n"
    "7;#35 is #0\n";

// Out of order, one id missing, one unknown id twice (one empty), and a
// third entry with id 2.
const std::string kTranslation =
    "Do not remove first line\n"
    "2;Zeile eins#10Zeile zwei\n"
    "1;Hallo\n"
    "9;Verwaist\n"
    "9;\n"
    "2;Sag \"hallo\" \\ tsch\xC3\xBC"
    "ss\n"
    "2;Dritte\n";

// Expected entries for kSource in source order: the second text with id 2 gets msgctxt "2 (2)", a
// text with a line break follows an empty msgid with one quoted line per piece, "#35" shows as a
// plain "#" and "#0" as written. The last two entries take no parameter, because no translation in
// these tests carries their ids.
std::string sourceEntries(const std::string& msgstr1, const std::string& msgstr2, const std::string& msgstr3) {
    return "\nmsgctxt \"1\"\nmsgid \"Hello\"\nmsgstr " + msgstr1 +
           "\n"
           "\nmsgctxt \"2\"\nmsgid \"\"\n\"Line one\\n\"\n\"Line two\"\nmsgstr " +
           msgstr2 +
           "\n"
           "\nmsgctxt \"2 (2)\"\nmsgid \"Say \\\"hi\\\" \\\\ bye\"\nmsgstr " +
           msgstr3 +
           "\n"
           "\n#. Packing replaces this text with the converter's notice.\n"
           "msgctxt \"1062286656\"\nmsgid \"notice\"\nmsgstr \"\"\n"
           "\nmsgctxt \"7\"\nmsgid \"# is #0\"\nmsgstr \"\"\n";
}

class PoCli : public ConverterInFolder {};

}  // namespace

// Without a translation -po writes a template with every msgstr empty, and the count 5 is the
// number of entries after the first line.
TEST_F(PoCli, TemplateHoldsEverySourceEntry) {
    writeText(dir.file("en.cvs"), kSource);
    const RunResult result = run({"-po", "en.cvs", "en.pot"});
    EXPECT_EQ(result.output, done("Exporting en.cvs...", 5));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(readText(dir.file("en.pot")), kHeader + sourceEntries("\"\"", "\"\"", "\"\""));
}

// Counts traced: the translated entries are 1, 2 and the second 2; the untranslated are the
// reserved id and 7; the obsolete are 9;Verwaist and the third 2, written as "2 (3)". The empty 9;
// is dropped and reported on its own line. Entries follow the source's order, not the
// translation's.
TEST_F(PoCli, TranslationIsPairedById) {
    writeText(dir.file("en.cvs"), kSource);
    writeText(dir.file("de.cvs"), kTranslation);
    const RunResult result = run({"-po", "en.cvs", "de.cvs", "de.po"});
    EXPECT_EQ(result.output, done("Exporting en.cvs...\r\nReading the translation de.cvs...", 5,
                                  "3 translated, 0 fuzzy, 2 untranslated, 2 obsolete\r\n"
                                  "1 empty translation entry without a source entry left out\r\n"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(readText(dir.file("de.po")), kHeader +
                                               sourceEntries("\"Hallo\"", "\"\"\n\"Zeile eins\\n\"\n\"Zeile zwei\"",
                                                             "\"Sag \\\"hallo\\\" \\\\ tsch\xC3\xBCss\"") +
                                               "\n#~ msgctxt \"9\"\n#~ msgid \"\"\n#~ msgstr \"Verwaist\"\n"
                                               "\n#~ msgctxt \"2 (3)\"\n#~ msgid \"\"\n#~ msgstr \"Dritte\"\n");
}

// gettext refuses such a pair; it is written as it is and counted.
TEST_F(PoCli, LineBreakDifferencesAreCounted) {
    // Entry 1 loses a leading break and entry 2 a trailing one; entry 3 has a trailing break on
    // both sides, so the count is 2.
    writeText(dir.file("en.cvs"), "Do not remove first line\n1;#10Hello\n2;Bye#10\n3;Same#10\n");
    writeText(dir.file("de.cvs"), "Do not remove first line\n1;Hallo\n2;Tsch\xC3\xBCss\n3;Gleich#10\n");
    const RunResult result = run({"-po", "en.cvs", "de.cvs", "de.po"});
    EXPECT_EQ(result.output,
              done("Exporting en.cvs...\r\nReading the translation de.cvs...", 3,
                   "3 translated, 0 fuzzy, 0 untranslated\r\n"
                   "2 translations differ from their source in a leading or trailing line break; msgfmt -c "
                   "reports them, see the README\r\n"));
    // The leading break becomes a quoted line of its own after the empty msgid, and the
    // translation is written unchanged.
    EXPECT_NE(readText(dir.file("de.po")).find("msgctxt \"1\"\nmsgid \"\"\n\"\\n\"\n\"Hello\"\nmsgstr \"Hallo\"\n"),
              std::string::npos);
}

TEST_F(PoCli, PackedPoFileEqualsThePackedTextTable) {
    writeText(dir.file("en.cvs"), kSource);
    writeText(dir.file("de.cvs"), kTranslation);
    ASSERT_EQ(run({"-po", "en.cvs", "de.cvs", "de.po"}).exitCode, 0);
    const RunResult result = run({"-packpo", "de.po", "de.huf", "extra"});
    // Packing prints the -po counts again; the obsolete entries do not reach the HUF file, as
    // shown.cvs has no line for them.
    EXPECT_EQ(result.output, done("Packing de.po...", 5, "3 translated, 0 fuzzy, 2 untranslated, 2 obsolete\r\n"));
    EXPECT_EQ(result.exitCode, 0);
    // What the game shows: translations where there are some, else the
    // source text.
    writeText(dir.file("shown.cvs"),
              "Do not remove first line\n1;Hallo\n2;Zeile eins#10Zeile zwei\n2;Sag \"hallo\" \\ tsch\xC3\xBCss\n"
              "1062286656;notice\n7;#35 is #0\n");
    // Packing the shown texts gives the bytes that de.po must pack to.
    ASSERT_EQ(run({"-packtxt", "shown.cvs", "shown.huf"}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("de.huf")), readBytes(dir.file("shown.huf")));
}

TEST_F(PoCli, KindsAreToldByContentNotByName) {
    writeText(dir.file("en.cvs"), kSource);
    ASSERT_EQ(run({"-packtxt", "en.cvs", "en.po"}).exitCode, 0);  // a HUF file, named .po
    writeText(dir.file("de.huf"), kTranslation);                  // a text table, named .huf
    ASSERT_EQ(run({"-po", "en.po", "de.huf", "de.po"}).exitCode, 0);
    // 42 is the length of the first entry's expected text, from the newline after the header
    // through the newline after msgstr.
    EXPECT_EQ(readText(dir.file("de.po")).substr(kHeader.size(), 42),
              "\nmsgctxt \"1\"\nmsgid \"Hello\"\nmsgstr \"Hallo\"\n");
}

TEST_F(PoCli, FailuresLeaveTheOutputAlone) {
    writeText(dir.file("en.cvs"), kSource);
    writeText(dir.file("old.po"), kHeader + "\nmsgctxt \"1\"\nmsgid \"a\"\n");
    writeText(dir.file("bad.cvs"), "Do not remove first line\n5;\xED\xA0\x80 lone\n");
    // A file with known content, to show that no failing run writes over it.
    writeText(dir.file("out"), "keep me");
    const struct {
        std::vector<std::string> parameters;
        std::string progress;
        std::string message;
    } cases[] = {
        {{"-po", "en.cvs", "old.po", "x", "out"},
         "Exporting en.cvs...",
         "-po takes a source, an optional translation and the output file: too many parameters"},
        {{"-po", "old.po", "out"},
         "Exporting old.po...",
         "The source is a PO file; give the game's HUF file or a text table as the source"},
        {{"-po", "en.cvs", "old.po", "out"},
         "Exporting en.cvs...\r\nReading the translation old.po...",
         "Error in line 12 of the PO file: the file ends before the msgstr of the entry in line 11"},
        {{"-po", "bad.cvs", "out"},
         "Exporting bad.cvs...",
         "The text of entry 5 holds a lone surrogate (U+D800), which a PO file cannot carry; fix the text in "
         "the text table first"},
        {{"-packpo", "en.cvs", "out"},
         "Packing en.cvs...",
         "The input is a text table, not a PO file; pack a text table with -packtxt"},
        {{"-packpo", "old.po", "out"},
         "Packing old.po...",
         "Error in line 12 of the PO file: the file ends before the msgstr of the entry in line 11"},
    };
    // All cases share the output name "out", so a run that wrote it would break the check that
    // follows the loop.
    for (const auto& c : cases) {
        const RunResult result = run(c.parameters);
        EXPECT_EQ(result.output, failed(c.progress, c.message));
        EXPECT_EQ(result.exitCode, 1);
    }
    EXPECT_EQ(readText(dir.file("out")), "keep me");
    // The folder listing shows that no run left a new or partly written file beside the inputs.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"bad.cvs", "en.cvs", "old.po", "out"}));
}

// The driver's same-file check covers both forms of -po and -packpo.
TEST_F(PoCli, OutputThatIsAnInputIsRefused) {
    writeText(dir.file("en.cvs"), kSource);
    writeText(dir.file("de.cvs"), kTranslation);
    const struct {
        std::vector<std::string> parameters;
        std::string progress;
        std::string output;
    } cases[] = {
        {{"-po", "en.cvs", "en.cvs"}, "Exporting en.cvs...", "en.cvs"},
        {{"-po", "en.cvs", "de.cvs", "./de.cvs"}, "Exporting en.cvs...", "./de.cvs"},
        {{"-packpo", "de.cvs", "de.cvs"}, "Packing de.cvs...", "de.cvs"},
    };
    for (const auto& c : cases) {
        // ./de.cvs is refused like de.cvs, so the check compares the files named rather than the
        // spelling; the message quotes the name as given.
        const RunResult result = run(c.parameters);
        EXPECT_EQ(result.output, failed(c.progress, "The output file \"" + c.output +
                                                        "\" is the input file itself; give the output another name"));
        EXPECT_EQ(result.exitCode, 1);
    }
    // Both inputs keep their text after the refusals.
    EXPECT_EQ(readText(dir.file("en.cvs")), kSource);
    EXPECT_EQ(readText(dir.file("de.cvs")), kTranslation);
}
