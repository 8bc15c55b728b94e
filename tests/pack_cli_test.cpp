// -pack as users meet it: for each kind of translation, the same HUF bytes
// and console lines as the kind's own mode; a JSON file packed as a
// workbook is; refusals that leave the output as it was.
#include <gtest/gtest.h>

#include "support/ConverterInFolder.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

using namespace testing_support;

namespace {

// Shared text table: a first line kept as it is, then id;text lines, with id 2 given twice and a
// #10 escape inside a text, so each kind made from it meets a repeated id.
const std::string kSource =
    "Do not remove first line\n"
    "1;Hello\n"
    "2;Line one#10Line two\n"
    "2;Again\n";

class PackCli : public ConverterInFolder {};

}  // namespace

TEST_F(PackCli, EachKindPacksAsItsOwnMode) {
    writeText(dir.file("en.cvs"), kSource);
    // The PO file and the workbook are exported from en.huf, given as both source and translation,
    // so each of their entries is paired with its own text.
    ASSERT_EQ(run({"-packtxt", "en.cvs", "en.huf"}).exitCode, 0);
    ASSERT_EQ(run({"-po", "en.huf", "en.huf", "de.po"}).exitCode, 0);
    ASSERT_EQ(run({"-xlsx", "en.huf", "en.huf", "de.xlsx"}).exitCode, 0);
    const struct {
        const char* input;
        const char* mode;
    } kinds[] = {{"en.cvs", "-packtxt"}, {"de.po", "-packpo"}, {"de.xlsx", "-packxlsx"}};
    // Each kind is packed by its own mode into own.huf and by -pack into any.huf; the next kind
    // overwrites both files.
    for (const auto& [input, mode] : kinds) {
        SCOPED_TRACE(mode);
        const RunResult own = run({mode, input, "own.huf"});
        const RunResult any = run({"-pack", input, "any.huf"});
        EXPECT_EQ(own.exitCode, 0);
        EXPECT_EQ(any.exitCode, 0);
        // Equal console output shows that -pack prints the same progress line and counts as the
        // kind's own mode.
        EXPECT_EQ(any.output, own.output);
        EXPECT_EQ(readBytes(dir.file("any.huf")), readBytes(dir.file("own.huf")));
    }
}

// Stages 1 and 5 pack the translation, 2 and 0 the original, and -1 drops the entry; key "2 (2)"
// is the second entry with id 2, and entry 3 packs although it has no original.
TEST_F(PackCli, AJsonFilePacksFinishedTranslationsElseSources) {
    writeText(
        dir.file("de.json"),
        "[\n"
        "{\"key\": \"1\", \"original\": \"Hello\", \"translation\": \"Hallo\", \"stage\": 1, \"context\": \"\"},\n"
        "{\"key\": \"2\", \"original\": \"World\", \"translation\": \"Welt?\", \"stage\": 2, \"context\": \"\"},\n"
        "{\"key\": \"2 (2)\", \"original\": \"Again\", \"translation\": \"\", \"stage\": 0, \"context\": \"\"},\n"
        "{\"key\": \"3\", \"translation\": \"Gepr\\u00fcft \\uD800\", \"stage\": 5},\n"
        "{\"key\": \"9\", \"original\": \"Gone\", \"translation\": \"Weg\", \"stage\": -1, \"context\": \"\"}\n"
        "]\n");
    const RunResult result = run({"-pack", "de.json", "de.huf"});
    // The 4 strings are the five entries less the removed one, matching the four id lines of
    // expected.cvs; the stage 1 and stage 5 entries make up the 2 translated.
    EXPECT_EQ(result.output,
              done("Packing de.json...", 4, "2 translated, 1 needs review, 1 untranslated, 1 removed\r\n"));
    EXPECT_EQ(result.exitCode, 0);
    // A text table carries a lone half as its three bytes.
    writeText(dir.file("expected.cvs"),
              "Do not remove first line\n1;Hallo\n2;World\n2;Again\n3;Gepr\xC3\xBC"
              "ft \xED\xA0\x80\n");
    // The expected HUF file is packed from the texts the game is to show, so one byte comparison
    // checks every entry.
    ASSERT_EQ(run({"-packtxt", "expected.cvs", "expected.huf"}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("de.huf")), readBytes(dir.file("expected.huf")));
}

TEST_F(PackCli, RefusalsLeaveTheOutputAsItWas) {
    writeText(dir.file("en.cvs"), kSource);
    // out.huf exists before the refusals so that its bytes can be compared afterwards; en.huf is
    // an input that is already packed.
    ASSERT_EQ(run({"-packtxt", "en.cvs", "out.huf"}).exitCode, 0);
    ASSERT_EQ(run({"-packtxt", "en.cvs", "en.huf"}).exitCode, 0);
    const auto before = readBytes(dir.file("out.huf"));
    writeText(dir.file("empty.json"), " [ ]\n");
    // A file whose only entry is removed counts as holding no entries and gets the empty array's
    // message.
    writeText(dir.file("removed.json"), "[{\"key\": \"1\", \"translation\": \"x\", \"stage\": -1}]");
    // Counting from 1, column 12 of the third line is the brace that closes the object, just after
    // the stage 7.
    writeText(dir.file("broken.json"), "[\n{\"key\": \"1\",\n \"stage\": 7}]");
    const struct {
        const char* input;
        std::string message;
    } cases[] = {
        {"empty.json",
         "empty.json holds no entries; packed, it would leave the game without texts. Nothing was written"},
        {"removed.json",
         "removed.json holds no entries; packed, it would leave the game without texts. Nothing was written"},
        {"broken.json",
         "Error in line 3, column 12 of broken.json: the stage 7 is none of -1 (removed), 0 (untranslated), 1 "
         "(translated), 2 (needs review), 3, 5 or 9 (checked, reviewed, locked)"},
        {"en.huf",
         "en.huf is a HUF file, packed already: give the translation to pack (-pack mytranslations.po "
         "translations.huf)"},
    };
    // Every refusal exits with 1 under its own progress line, and out.huf must keep its earlier
    // bytes.
    for (const auto& [input, message] : cases) {
        const RunResult result = run({"-pack", input, "out.huf"});
        EXPECT_EQ(result.output, failed("Packing " + std::string(input) + "...", message)) << input;
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(readBytes(dir.file("out.huf")), before) << input;
    }
}

TEST_F(PackCli, TheOutputGuardKnowsJsonFiles) {
    writeText(dir.file("en.cvs"), kSource);
    // Two entries, only the first with a translation, give the counts 2 and 1 in the guard's
    // message.
    const std::string json = "[{\"key\": \"1\", \"translation\": \"Hallo\"}, {\"key\": \"2\"}]";
    writeText(dir.file("de.json"), json);
    const RunResult result = run({"-packtxt", "en.cvs", "de.json"});
    EXPECT_EQ(result.output,
              failed("Packing en.cvs...",
                     "de.json holds a JSON file of 2 entries, 1 of them translated; a HUF file would replace it. "
                     "Nothing was written: give the output file's name last (-packtxt mytranslations.cvs "
                     "translations.huf) or another name"));
    EXPECT_EQ(readText(dir.file("de.json")), json);
    // Under -pack the same guard suggests swapped parameters and shows -pack's own example.
    const RunResult swapped = run({"-pack", "en.cvs", "de.json"});
    EXPECT_EQ(swapped.output, failed("Packing en.cvs...",
                                     "de.json holds a JSON file of 2 entries, 1 of them translated; a HUF file would "
                                     "replace it. Nothing was written: the parameters may be swapped (-pack "
                                     "mytranslations.po translations.huf)"));
}
