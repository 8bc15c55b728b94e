// Slips on the command line that would have replaced a translator's work
// with another kind of file: each is refused with exit code 1, nothing
// written, and a message that names the file, what it holds and what to do.
#include <gtest/gtest.h>

#include "support/ConverterInFolder.h"
#include "support/RunProgram.h"

using namespace testing_support;

namespace {

// A text table with a header line and two entries, with the ids padded to twelve characters and
// CRLF line ends. The messages below count it as 2 entries.
const std::string kTable = "Do not remove first line\r\n          42;Hello\r\n           7;World\r\n";
// A PO file with a header and two entries, one of them translated, which the messages count as "1
// translation" and "2 entries, 1 of them translated".
const std::string kPoWithTranslations =
    "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
    "msgctxt \"42\"\nmsgid \"Hello\"\nmsgstr \"Hallo\"\n\n"
    "msgctxt \"7\"\nmsgid \"World\"\nmsgstr \"\"\n";

// Each test starts with en.cvs and de.cvs from the same table, their packed en.huf and de.huf, and
// german.po. SetUp asserts that both packs succeed.
class OutputGuard : public ConverterInFolder {
protected:
    void SetUp() override {
        writeText(dir.file("en.cvs"), kTable);
        ASSERT_EQ(run({"-packtxt", "en.cvs", "en.huf"}).exitCode, 0);
        writeText(dir.file("de.cvs"), kTable);
        ASSERT_EQ(run({"-packtxt", "de.cvs", "de.huf"}).exitCode, 0);
        writeText(dir.file("german.po"), kPoWithTranslations);
    }
};

// One refused command line: the progress line printed before the refusal, then the message. Both
// are joined by failed() into the expected output.
struct Slip {
    std::vector<std::string> parameters;
    std::string progress;
    std::string message;
};

TEST_F(OutputGuard, OutputsOfAnotherKindAreRefused) {
    // Two endings for a refusal, shared by the cases below.
    const std::string swapped = " would replace it. Nothing was written: the parameters may be swapped (";
    const std::string giveLast = " would replace it. Nothing was written: give the output file's name last (";
    const std::vector<Slip> slips = {
        {{"-po", "en.huf", "german.po"},
         "Exporting en.huf...",
         "german.po holds 1 translation; a PO template would replace them. To carry them over to the new source, give "
         "the new file another name: vellicord -po en.huf german.po german-new.po"},
        {{"-po", "en.huf", "de.cvs"},
         "Exporting en.huf...",
         "de.cvs holds a text table of 2 entries; a PO template" + swapped +
             "-po translations.huf [mytranslations.huf] mytranslations.po)"},
        {{"-po", "en.huf", "de.huf"},
         "Exporting en.huf...",
         "de.huf holds a HUF file of 2 entries; a PO template" + swapped +
             "-po translations.huf [mytranslations.huf] mytranslations.po)"},
        {{"-packtxt", "en.cvs", "de.cvs", "out.huf"},
         "Packing en.cvs...",
         "de.cvs holds a text table of 2 entries; a HUF file" + swapped +
             "-packtxt mytranslations.cvs translations.huf)"},
        {{"-txt", "en.huf", "de.huf", "out.cvs"},
         "Unpacking en.huf...",
         "de.huf holds a HUF file of 2 entries; a text table" + swapped + "-txt translations.huf mytranslations.cvs)"},
        {{"-txt", "en.huf", "german.po"},
         "Unpacking en.huf...",
         "german.po holds a PO file of 2 entries, 1 of them translated; a text table" + giveLast +
             "-txt translations.huf mytranslations.cvs) or another name"},
        {{"-chars", "de.cvs", "german.po"},
         "Listing the characters of de.cvs...",
         "german.po holds a PO file of 2 entries, 1 of them translated; a character list" + swapped +
             "-chars mytranslations.cvs characters.txt)"},
        {{"-packpo", "german.po", "de.cvs"},
         "Packing german.po...",
         "de.cvs holds a text table of 2 entries; a HUF file" + giveLast +
             "-packpo mytranslations.po translations.huf) or another name"},
    };
    for (const Slip& slip : slips) {
        // For the cases ending in out.huf or out.cvs, the file at risk is the third parameter
        // (de.cvs or de.huf), the one the message names. Otherwise it is the last parameter.
        const std::string output = slip.parameters.back() == "out.huf" || slip.parameters.back() == "out.cvs"
                                       ? slip.parameters[2]
                                       : slip.parameters.back();
        // The bytes are read before the run so that after it they show nothing was written.
        const std::vector<std::uint8_t> before = readBytes(dir.file(output));
        const RunResult result = run(slip.parameters);
        EXPECT_EQ(result.output, failed(slip.progress, slip.message)) << slip.parameters[0] << " " << output;
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(readBytes(dir.file(output)), before) << output;
    }
    // No output file such as out.huf or out.cvs is left behind by any of the refused runs.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"de.cvs", "de.huf", "en.cvs", "en.huf", "german.po"}));
}

// A file of the kind the mode writes, or one that holds nothing to lose, is
// replaced as it always was.
TEST_F(OutputGuard, FilesWithNothingToLoseAreReplaced) {
    // An empty file, text with no entries, a header alone, and a full table. Each must be
    // overwritten with exactly what -txt writes to a new file.
    const std::vector<std::pair<std::string, std::string>> outputs = {
        {"empty.cvs", ""},
        {"prose.cvs", "Notes for the team\nnothing here is an entry\n"},
        {"header.cvs", "Do not remove first line\r\n"},
        {"old.cvs", kTable},
    };
    // A reference copy of -txt's output, written to a name that did not exist.
    ASSERT_EQ(run({"-txt", "en.huf", "unpacked.cvs"}).exitCode, 0);
    for (const auto& [name, content] : outputs) {
        writeText(dir.file(name), content);
        const RunResult result = run({"-txt", "en.huf", name});
        EXPECT_EQ(result.exitCode, 0) << name << result.output;
        EXPECT_EQ(readText(dir.file(name)), readText(dir.file("unpacked.cvs"))) << name;
    }
    ASSERT_EQ(run({"-po", "en.huf", "template.po"}).exitCode, 0);
    // template.po holds no translations, so writing a template over it again is allowed.
    EXPECT_EQ(run({"-po", "de.huf", "template.po"}).exitCode, 0) << "a template without translations is replaced";
    // The PO file given as input cannot also be the output.
    EXPECT_EQ(run({"-po", "en.huf", "german.po", "german.po"}).exitCode, 1) << "the input itself";
    EXPECT_EQ(run({"-po", "en.huf", "de.huf", "german.po"}).exitCode, 0) << "a PO file replaced by a PO file";
    EXPECT_EQ(run({"-packtxt", "en.cvs", "de.huf"}).exitCode, 0) << "a HUF file replaced by a HUF file";
}

TEST_F(OutputGuard, MisplacedInputsSayWhatTheyAre) {
    // Eight bytes that the program names a compiled MO file in the expected message.
    writeBytes(dir.file("de.mo"), {0xDE, 0x12, 0x04, 0x95, 0, 0, 0, 0});
    writeText(dir.file("empty.po"), "");
    const std::vector<Slip> slips = {
        {{"-packpo", "de.mo", "out.huf"},
         "Packing de.mo...",
         "de.mo is a compiled MO file, not a PO file or a table: gettext's msgunfmt turns it back into a PO file "
         "(msgunfmt de.mo -o de.po)"},
        {{"-packpo", "empty.po", "out.huf"}, "Packing empty.po...", "The input is an empty file, not a PO file"},
        {{"-packpo", "de.huf", "german.po"},
         "Packing de.huf...",
         "\"de.huf\" is a HUF file, not a PO file; the parameters may be swapped (-packpo mytranslations.po "
         "translations.huf)"},
    };
    for (const Slip& slip : slips) {
        const RunResult result = run(slip.parameters);
        EXPECT_EQ(result.output, failed(slip.progress, slip.message));
        EXPECT_EQ(result.exitCode, 1);
    }
    // german.po was the output in the third case and must be unchanged byte for byte.
    EXPECT_EQ(readText(dir.file("german.po")), kPoWithTranslations);
}

}  // namespace
