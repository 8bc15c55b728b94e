// What the command line does with a mode it does not know, and with the
// requests for help and the version that every command-line program takes.
#include <gtest/gtest.h>

#include "support/ConverterInFolder.h"
#include "support/RunProgram.h"

using namespace testing_support;

namespace {

// An empty subclass, so these tests run under their own name on the ConverterInFolder fixture.
class CliConventions : public ConverterInFolder {};

const std::string kModes = "the modes are -txt, -packtxt, -po, -packpo, -xlsx, -packxlsx, -json, -pack, -check, -chars";

TEST_F(CliConventions, AnUnknownModeIsNamedAndFails) {
    // Matching is case-sensitive, "-packcsv" is not a mode, and "txt" lacks its dash. A lone
    // parameter also gets the unknown-mode message, not "Too few parameters". b.cvs keeps its
    // content, and no file is added.
    for (const std::vector<std::string>& parameters : std::vector<std::vector<std::string>>{
             {"-Txt", "a.huf", "b.cvs"}, {"-TXT", "a.huf", "b.cvs"}, {"-packcsv", "a.cvs", "b.huf"}, {"txt"}}) {
        writeText(dir.file("b.cvs"), "kept");
        const RunResult result = run(parameters);
        EXPECT_EQ(result.output, expectedBanner() + "Unknown mode \"" + parameters[0] + "\": " + kModes + "\r\n")
            << parameters[0];
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(readText(dir.file("b.cvs")), "kept");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"b.cvs"}));
    }
}

TEST_F(CliConventions, HelpListsWhatEachModeDoes) {
    for (const std::string option : {"--help", "-h"}) {
        const RunResult result = run({option});
        EXPECT_EQ(result.exitCode, 0);
        ASSERT_TRUE(result.output.starts_with(expectedBanner())) << result.output;
        // The help text follows the banner, and each mode line begins with two blanks.
        const std::string help = result.output.substr(expectedBanner().size());
        EXPECT_TRUE(help.starts_with("What each mode does:\r\n  -txt      a HUF file into a text table to edit\r\n"))
            << help;
        for (const std::string mode : {"-packtxt ", "-po ", "-packpo ", "-xlsx ", "-packxlsx ", "-check ", "-chars "}) {
            EXPECT_NE(help.find("\r\n  " + mode), std::string::npos) << mode;
        }
    }
}

TEST_F(CliConventions, VersionIsOneLine) {
    const RunResult result = run({"--version"});
    // No banner comes before the version line. VELLICORD_VERSION must be a string literal for this
    // concatenation to compile.
    EXPECT_EQ(result.output, "vellicord " VELLICORD_VERSION "\r\n");
    EXPECT_EQ(result.exitCode, 0);
}

TEST_F(CliConventions, TooFewParametersForAKnownMode) {
    // -txt is known but gets one file instead of two.
    const RunResult result = run({"-txt", "a.huf"});
    EXPECT_EQ(result.output, expectedBanner() + "Too few parameters\r\n");
    EXPECT_EQ(result.exitCode, 1);
}

}  // namespace
