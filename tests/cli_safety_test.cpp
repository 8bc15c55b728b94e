// The translator's ordinary slips, as the converter must meet them: the
// same file given as input and output, the parameters swapped, a run
// interrupted, a full disk, a long file name, a table whose texts go beyond
// U+FFFF, an error in a long table. Nothing may be lost, and every message
// must point to what to do.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

#include "support/ConverterInFolder.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "testing/HufImage.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/main/Driver.h"

using namespace vellicord;

using namespace testing_support;

namespace {

std::vector<std::uint8_t> smallHufFile() {
    HufImage image = baCaImage();
    image.entries = {{42, 0}, {7, 5}};
    return image.bytes();
}

const std::string kSmallTable = "Do not remove first line\r\n          42;BAC\r\n           7;A\r\n";

class CliSafety : public ConverterInFolder {};

}  // namespace

TEST_F(CliSafety, OutputThatIsTheInputIsRefusedBeforeAnythingIsWritten) {
    const std::vector<std::uint8_t> huf = smallHufFile();
    writeBytes(dir.file("a.huf"), huf);
    writeText(dir.file("a.cvs"), kSmallTable);
    std::filesystem::create_directory(dir.path() / "sub");
    std::filesystem::create_hard_link(dir.path() / "a.huf", dir.path() / "sub" / "hard.huf");
    std::vector<std::vector<std::string>> cases = {
        {"-txt", "a.huf", "a.huf"},        {"-txt", "a.huf", "./a.huf"},   {"-txt", "a.huf", "sub/../a.huf"},
        {"-txt", "a.huf", "sub/hard.huf"}, {"-packtxt", "a.cvs", "a.cvs"}, {"-packtxt", "./a.cvs", dir.file("a.cvs")},
    };
#ifndef _WIN32
    std::filesystem::create_symlink("../a.cvs", dir.path() / "sub" / "link.cvs");
    cases.push_back({"-packtxt", "a.cvs", "sub/link.cvs"});
    cases.push_back({"-packtxt", "sub/link.cvs", "a.cvs"});
#endif
    for (const auto& c : cases) {
        const RunResult result = run(c);
        const std::string progress =
            (c[0] == "-txt" ? "Unpacking " : "Packing ") + vellicord::platform::fileNamePart(c[1]) + "...";
        EXPECT_EQ(result.output, failed(progress, "The output file \"" + c[2] +
                                                      "\" is the input file itself; give the output another name"));
        EXPECT_EQ(result.exitCode, 1);
    }
    EXPECT_EQ(readBytes(dir.file("a.huf")), huf);
    EXPECT_EQ(readText(dir.file("a.cvs")), kSmallTable);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.cvs", "a.huf", "sub"}));
}

// The same bytes under another name are another file: updating a PO file
// into an equal copy of it replaces the copy.
TEST_F(CliSafety, AnEqualCopyIsNotTheInput) {
    writeBytes(dir.file("a.huf"), smallHufFile());
    ASSERT_EQ(run({"-po", "a.huf", "a.po"}).exitCode, 0);
    const std::string po = readText(dir.file("a.po"));
    writeText(dir.file("copy.po"), po);
    const RunResult result = run({"-po", "a.huf", "a.po", "copy.po"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(readText(dir.file("copy.po")), po);
}

TEST_F(CliSafety, SwappedParametersAreNamedAsSuch) {
    writeBytes(dir.file("translations.huf"), smallHufFile());
    writeText(dir.file("my.cvs"), kSmallTable);
    const RunResult packed = run({"-packtxt", "translations.huf", "my.cvs"});
    EXPECT_EQ(packed.output, failed("Packing translations.huf...",
                                    "\"translations.huf\" is a HUF file, not a text table; the parameters may be "
                                    "swapped (-packtxt mytranslations.cvs translations.huf)"));
    EXPECT_EQ(packed.exitCode, 1);
    const RunResult unpacked = run({"-txt", "my.cvs", "x.huf"});
    EXPECT_EQ(unpacked.output, failed("Unpacking my.cvs...",
                                      "\"my.cvs\" is a text table, not a HUF file; the parameters may be swapped "
                                      "(-txt translations.huf mytranslations.cvs)"));
    EXPECT_EQ(unpacked.exitCode, 1);
    EXPECT_EQ(readText(dir.file("my.cvs")), kSmallTable);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"my.cvs", "translations.huf"}));
}

TEST_F(CliSafety, OnlyPlainTextTablesAreTakenForSwappedParameters) {
    // Damaged HUF files, and files that are no text table with entries,
    // keep the reader's own message.
    std::vector<std::uint8_t> badMagic = smallHufFile();
    badMagic[3] = 'X';
    const std::string texts[] = {
        "Do not remove first line\r\n",
        "Do not remove first line\r\nno id;here\r\n",
        std::string("Do not remove first line\r\n1;a\0b\r\n", 34),
        "42;no header line",
    };
    std::vector<std::vector<std::uint8_t>> files = {badMagic};
    for (const std::string& text : texts) files.emplace_back(text.begin(), text.end());
    for (const auto& bytes : files) {
        writeBytes(dir.file("in.huf"), bytes);
        const RunResult result = run({"-txt", "in.huf", "out.cvs"});
        EXPECT_EQ(result.output, failed("Unpacking in.huf...", "Not a huf file: invalid header"));
        EXPECT_EQ(result.exitCode, 1);
    }
    // A text table that only begins like a HUF file is a HUF file.
    writeText(dir.file("in.cvs"), "CLFB\r\n1;ab\r\n");
    EXPECT_EQ(run({"-packtxt", "in.cvs", "out.huf"}).output,
              failed("Packing in.cvs...",
                     "\"in.cvs\" is a HUF file, not a text table; the parameters may be swapped (-packtxt "
                     "mytranslations.cvs translations.huf)"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.cvs", "in.huf"}));
}

TEST_F(CliSafety, ErrorsNameTheLineOfTheFile) {
    std::string table = "Do not remove first line\r\n";
    for (int i = 1; i < 4999; ++i) table += std::to_string(i) + ";text\r\n";
    table += "abc;the bad one\r\n";
    writeText(dir.file("in.cvs"), table);
    EXPECT_EQ(run({"-packtxt", "in.cvs", "out.huf"}).output,
              failed("Packing in.cvs...", "Error in line 4998: 'abc' is not a valid integer value (file line 5000)"));
    // Every kind of line end counts as editors count it.
    writeText(dir.file("in.cvs"), "H\n1;a\r2;b\r\n3;c\n4;\xC3(\r\n");
    EXPECT_EQ(run({"-packtxt", "in.cvs", "out.huf"}).output,
              failed("Packing in.cvs...",
                     "Error in line 3: invalid UTF-8 continuation byte at column 4 (file line 5)" + kNotUtf8));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.cvs"});
}

TEST_F(CliSafety, CharactersBeyondUffffComeOutAsUtf8) {
    // Pairs as editors write them and as earlier exports wrote them (two
    // three-byte halves) both come out as the character's four bytes; a lone
    // half keeps its three. (The last text is one whose packed form leaves no
    // padding bits that decode as characters.)
    writeText(dir.file("in.cvs"),
              "Do not remove first line\r\n"
              "1;smile \xF0\x9F\x98\x80!\r\n"
              "2;\xED\xA0\xBD\xED\xB8\x80 #35 \xF4\x8F\xBF\xBF\r\n"
              "3;lone \xED\xA0\xBD and \xED\xB8\x80\r\n"
              "4;last\r\n");
    ASSERT_EQ(run({"-packtxt", "in.cvs", "t.huf"}).output, done("Packing in.cvs...", 4));
    ASSERT_EQ(run({"-txt", "t.huf", "out.cvs"}).output, done("Unpacking t.huf...", 4));
    EXPECT_EQ(readText(dir.file("out.cvs")),
              "Do not remove first line\r\n"
              "           1;smile \xF0\x9F\x98\x80!\r\n"
              "           2;\xF0\x9F\x98\x80 # \xF4\x8F\xBF\xBF\r\n"
              "           3;lone \xED\xA0\xBD and \xED\xB8\x80\r\n"
              "           4;last\r\n");
}

#ifndef _WIN32
TEST_F(CliSafety, ExportOfWellFormedTextsIsValidUtf8ForIconv) {
    if (std::system("iconv --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "iconv is not installed";
    // (A last text whose packed form leaves no padding bits that decode as
    // characters.)
    writeText(dir.file("in.cvs"),
              "H\r\n1;\xF0\x9F\x98\x80\xE4\xB8\xAD\xF0\x90\x80\x80\r\n2;plain text\r\n"
              "3;The quick brown fox jumps over the lazy dog, 0123456789\r\n");
    ASSERT_EQ(run({"-packtxt", "in.cvs", "t.huf"}).exitCode, 0);
    ASSERT_EQ(run({"-txt", "t.huf", "out.cvs"}).exitCode, 0);
    const std::string check = "iconv -f UTF-8 -t UTF-8 '" + dir.file("out.cvs") + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST_F(CliSafety, WriteErrorsSayWhy) {
    writeBytes(dir.file("small.huf"), smallHufFile());
    writeText(dir.file("in.cvs"), kSmallTable);
    EXPECT_EQ(run({"-txt", "small.huf", "/dev/full"}).output,
              failed("Unpacking small.huf...", "Stream write error: No space left on device"));
    EXPECT_EQ(run({"-packtxt", "in.cvs", "/dev/full"}).output,
              failed("Packing in.cvs...", "Stream write error: No space left on device"));
    // The file size limit ends no run: the write fails and says so.
    RunOptions limited;
    limited.fileSizeLimit = 30;
    const RunResult result = run({"-txt", "small.huf", "out.cvs"}, limited);
    EXPECT_EQ(result.output, failed("Unpacking small.huf...", "Stream write error: File too large"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.cvs", "small.huf"}));
}
#endif

TEST_F(CliSafety, TheLongestNamesTheFolderTakesCanBeWritten) {
#ifdef _WIN32
    // Windows limits the whole path; the name fills what is left of it.
    const std::size_t length = 259 - dir.path().string().size() - 1;
#else
    const std::size_t length = 255;
#endif
    const std::string cvs = std::string(length - 4, 'c') + ".cvs";
    const std::string huf = std::string(length - 4, 'h') + ".huf";
    writeBytes(dir.file("small.huf"), smallHufFile());
    EXPECT_EQ(run({"-txt", "small.huf", cvs}).output, done("Unpacking small.huf...", 2));
    EXPECT_EQ(readText(dir.file(cvs)), kSmallTable);
    EXPECT_EQ(run({"-packtxt", cvs, huf}).output, done("Packing " + cvs + "...", 2));
    EXPECT_EQ(run({"-txt", huf, cvs}).output, done("Unpacking " + huf + "...", 2));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{cvs, huf, "small.huf"}));
}

namespace {

// A table large enough that its conversion takes a good part of a second,
// made in this process so that making it takes less.
void writeLargeHufFile(const std::string& fileName) {
    huf::LongwordArray ids;
    huf::WideStringArray texts;
    const std::u16string words[] = {u"translation ", u"\u00E9t\u00E9 ", u"\u4E2D\u6587 ", u"#10 ", u"line "};
    for (std::uint32_t i = 0; i < 1500000; ++i) {
        std::u16string text;
        for (std::uint32_t k = 0; k < 6; ++k) text += words[(i + k * k) % std::size(words)];
        ids.push_back(i);
        texts.push_back(text);
    }
    huf::THufFile table;
    table.setStringTable(std::move(ids), std::move(texts));
    table.SaveToFile(fileName);
}

// Whether a temporary file of the converter's is in the folder with some of
// the output in it, waited for until the deadline.
bool temporaryFileAppears(const std::filesystem::path& folder) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (it->path().filename().string().starts_with(".vc-") && it->file_size(error) > 0) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

#ifdef _WIN32
// What a process that the Ctrl+Break handler ended exits with.
constexpr int kInterrupted[] = {static_cast<int>(STATUS_CONTROL_C_EXIT)};
#else
constexpr int kInterrupted[] = {SIGINT, SIGTERM, SIGHUP};
#endif

}  // namespace

class CliInterruptSlow : public CliSafety {};

TEST_F(CliInterruptSlow, InterruptedRunsLeaveNothingBehind) {
    writeLargeHufFile(dir.file("big.huf"));
    writeText(dir.file("out.cvs"), "previous");
    for (const int signal : kInterrupted) {
        SCOPED_TRACE(signal);
        StartedConverter started({"-txt", "big.huf", "out.cvs"}, dir.path().string());
        ASSERT_TRUE(temporaryFileAppears(dir.path()));
#ifdef _WIN32
        // Wine (8.0, no display) refuses GenerateConsoleCtrlEvent with
        // ERROR_INVALID_HANDLE for every console a test can have: the one
        // it inherits, one made by AllocConsole, and the converter's own
        // joined through AttachConsole. Real Windows delivers it when the
        // test runs in a console.
        if (!started.interrupt(signal)) GTEST_SKIP() << "console control events cannot be sent from here";
#else
        ASSERT_TRUE(started.interrupt(signal));
#endif
        const RunResult result = started.finish();
#ifdef _WIN32
        EXPECT_EQ(result.exitCode, signal);
#else
        EXPECT_EQ(result.exitCode, 128 + signal);
#endif
        EXPECT_EQ(readText(dir.file("out.cvs")), "previous");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"big.huf", "out.cvs"}));
    }
    // The packing direction writes its file only at the end, as quickly.
    ASSERT_EQ(run({"-txt", "big.huf", "big.cvs"}).exitCode, 0);
    StartedConverter started({"-packtxt", "big.cvs", "out.huf"}, dir.path().string());
    ASSERT_TRUE(temporaryFileAppears(dir.path()));
    ASSERT_TRUE(started.interrupt(kInterrupted[0]));
    EXPECT_NE(started.finish().exitCode, 0);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"big.cvs", "big.huf", "out.cvs"}));
}
