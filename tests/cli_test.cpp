// The converter as users meet it: exact console bytes, exit codes and files.
#include <gtest/gtest.h>

#include "support/BitWriter.h"
#include "support/ConverterInFolder.h"
#include "support/RunProgram.h"
#include "support/SystemTexts.h"
#include "support/TempDir.h"
#include "testing/DamagedFiles.h"
#include "testing/HufImage.h"
#include "testing/Utf8.h"

#ifdef _WIN32
#include "support/HeldOpen.h"
#include "vellicord/base/FileSystem.h"
#endif

using namespace vellicord;

using namespace testing_support;

namespace {

// The banner the converter prints before its first message; with too few parameters the message
// follows it directly.
const std::string kBanner = expectedBanner();

// A copy of the test image with its entries replaced; in these tests an entry {id, 0} unpacks as
// "BAC" and {id, 5} as "A".
std::vector<std::uint8_t> baCaFile(std::vector<huf::HufEntry> entries) {
    HufImage image = baCaImage();
    image.entries = std::move(entries);
    return image.bytes();
}

class Cli : public ConverterInFolder {};

}  // namespace

TEST_F(Cli, TooFewParameters) {
    // Neither no parameters nor a switch with only its input is enough, and both fail alike with
    // exit code 1.
    for (const auto& parameters : {std::vector<std::string>{}, {"-txt", "a.huf"}}) {
        const RunResult result = run(parameters);
        EXPECT_EQ(result.output, kBanner + "Too few parameters\r\n");
        EXPECT_EQ(result.exitCode, 1);
    }
    // A refused command line creates no file at all.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

TEST_F(Cli, UnpacksAGoodFile) {
    writeBytes(dir.file("translations.huf"), baCaFile({{42, 0}, {4294967295u, 5}}));
    // The fourth parameter is extra for -txt, and the run still succeeds.
    const RunResult result = run({"-txt", "translations.huf", "out.cvs", "extra"});
    EXPECT_EQ(result.output, done("Unpacking translations.huf...", 2));
    EXPECT_EQ(result.exitCode, 0);
    // Each id is right-aligned in twelve columns: "42" gets ten spaces before it and 4294967295,
    // the largest 32-bit id, gets two.
    EXPECT_EQ(readText(dir.file("out.cvs")), "Do not remove first line\r\n          42;BAC\r\n  4294967295;A\r\n");
}

#ifdef _WIN32
// On Windows only "\" and ":" end the directory part; a "/" stays in the name.
TEST_F(Cli, ProgressLineShowsTheFileNamePart) {
    // The folder must exist, because here the backslash is the path separator.
    std::filesystem::create_directory(dir.path() / "data");
    writeBytes(dir.file("data\\translations.huf"), baCaFile({}));
    EXPECT_EQ(run({"-txt", dir.file("data\\translations.huf"), "o.cvs"}).output,
              done("Unpacking translations.huf...", 0));
    // Relative to the drive's current folder, which is the working directory.
    writeBytes(dir.file("x.huf"), baCaFile({}));
    // root_name() gives the drive alone, such as "C:", so "C:x.huf" is relative to that drive's
    // current folder and the progress line still shows only "x.huf".
    EXPECT_EQ(run({"-txt", dir.path().root_name().string() + "x.huf", "o.cvs"}).output, done("Unpacking x.huf...", 0));
    // Here the "/" stays in the shown name, unlike the backslash.
    EXPECT_EQ(run({"-txt", "data/translations.huf", "o.cvs"}).output, done("Unpacking data/translations.huf...", 0));
    // Each run replaced o.cvs, and an empty table exports as the header line alone.
    EXPECT_EQ(readText(dir.file("o.cvs")), "Do not remove first line\r\n");
}
#else
TEST_F(Cli, ProgressLineShowsTheFileNamePart) {
    // On POSIX the backslashes and colons are ordinary name characters, so this is one file in the
    // folder, yet the progress line shows only the part after the last "\".
    writeBytes(dir.file("C:\\data\\translations.huf"), baCaFile({}));
    EXPECT_EQ(run({"-txt", "C:\\data\\translations.huf", "o.cvs"}).output, done("Unpacking translations.huf...", 0));
    writeBytes(dir.file("D:x.huf"), baCaFile({}));
    // A ":" ends the directory part too, so "D:x.huf" shows as "x.huf".
    EXPECT_EQ(run({"-txt", "D:x.huf", "o.cvs"}).output, done("Unpacking x.huf...", 0));
    // The full path with the folder in front still shows only the part after "D:".
    EXPECT_EQ(run({"-txt", dir.file("D:x.huf"), "o.cvs"}).output, done("Unpacking x.huf...", 0));
    EXPECT_EQ(readText(dir.file("o.cvs")), "Do not remove first line\r\n");
}
#endif

TEST_F(Cli, DamagedFilesFailWithTheirMessage) {
    for (const DamagedFile& file : damagedHufFiles()) {
        // Files whose outcome begins with "opened: " are read without error, so they cannot fail
        // here.
        if (file.outcome.starts_with("opened: ")) continue;
        writeBytes(dir.file("bad.huf"), file.bytes);
        const RunResult result = run({"-txt", "bad.huf", "out.cvs"});
        EXPECT_EQ(result.output, failed("Unpacking bad.huf...", file.outcome)) << file.name;
        EXPECT_EQ(result.exitCode, 1) << file.name;
    }
    // No failed run leaves an out.cvs behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"bad.huf"});
}

TEST_F(Cli, MissingInputFile) {
    const RunResult result = run({"-txt", "none.huf", "out.cvs"});
    // The message names the input by its full path in the folder, though the command line gave it
    // relative.
    EXPECT_EQ(result.output, failed("Unpacking none.huf...",
                                    "Cannot open file \"" + dir.file("none.huf") + "\". " + fileNotFoundText()));
    EXPECT_EQ(result.exitCode, 1);
}

TEST_F(Cli, PacksATextTableAndUnpacksItAgain) {
    // The table mixes escapes, an empty text and non-ASCII texts, so that the packed character set
    // covers them all.
    const std::string table =
        "Do not remove first line\r\n"
        "          42;Hello, world!\r\n"
        "           7;caf\xC3\xA9 #35 #9 two#10lines \xE4\xB8\xAD\r\n"
        "  1062286656;\r\n"
        "          99;The quick brown fox jumps over the lazy dog, 0123456789\r\n";
    writeText(dir.file("in.cvs"), table);
    const RunResult packed = run({"-packtxt", "in.cvs", "out.huf"});
    EXPECT_EQ(packed.output, done("Packing in.cvs...", 4));
    EXPECT_EQ(packed.exitCode, 0);
    const RunResult unpacked = run({"-txt", "out.huf", "back.cvs"});
    EXPECT_EQ(unpacked.exitCode, 0);
    // "#35" went in as "#" and comes out bare, since a "#" before a space needs no escape; "#9"
    // and "#10" went in as a tab and a line break and come out escaped again.
    EXPECT_EQ(readText(dir.file("back.cvs")),
              "Do not remove first line\r\n"
              "          42;Hello, world!\r\n"
              "           7;caf\xC3\xA9 # #9 two#10lines \xE4\xB8\xAD\r\n"
              "  1062286656;This table was packed by Vellicord, a translation converter#0\r\n"
              "          99;The quick brown fox jumps over the lazy dog, 0123456789\r\n");
}

TEST_F(Cli, RefusedTablesLeaveTheHufFileUntouched) {
    std::string many = "H\r\n1;";
    // 16385 distinct characters from U+4E00 on, one more than the 16384 the packer takes.
    for (char32_t unit = 0x4E00; unit < 0x4E00 + 16385; ++unit) testing_tables::appendUtf8(many, unit);
    const struct {
        std::string table;
        std::string message;
    } cases[] = {
        {"H\r\n1;ab\r\ny2;cd\r\n", "Error in line 1: 'y2' is not a valid integer value (file line 3)"},
        {"H\r\n1;aaa\r\n2;a\r\n", "Cannot pack a table whose texts use only one distinct character"},
        {"H\r\n1;ab\r\n2;\xEF\xBF\xBF\r\n", "Error in line 1: the character U+FFFF cannot be packed (file line 3)"},
        {"H\r\n1;ab\xFF\r\n", "Error in line 0: invalid UTF-8 lead byte at column 5 (file line 2)" + kNotUtf8},
        {many, "Too many distinct characters: 16385 (the limit is 16384)"},
    };
    // Three bytes that are no HUF file; any write to game.huf would change them.
    writeBytes(dir.file("game.huf"), {1, 2, 3});
    for (const auto& c : cases) {
        writeText(dir.file("in.cvs"), c.table);
        const RunResult result = run({"-packtxt", "in.cvs", "game.huf"});
        EXPECT_EQ(result.output, failed("Packing in.cvs...", c.message));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(readBytes(dir.file("game.huf")), (std::vector<std::uint8_t>{1, 2, 3}));
    }
    writeText(dir.file("in.cvs"), "H\r\nbad;x\r\n");
    // A refused table creates no output under a new name either.
    EXPECT_EQ(run({"-packtxt", "in.cvs", "new.huf"}).exitCode, 1);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"game.huf", "in.cvs"}));
}

TEST_F(Cli, FailedWriteKeepsThePreviousFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit per process with which to make a write fail part-way; "
                    "the sharing tests make a replace fail there instead";
#endif
    std::string table = "Do not remove first line\r\n";
    // The 400 lines make a packed file larger than the 4096-byte limit below, so the write fails
    // part-way.
    for (int i = 0; i < 400; ++i) table += std::to_string(i) + ";some text to make the file large enough\r\n";
    writeText(dir.file("in.cvs"), table);
    // 50000 bytes, more than either limit, so a partly written output could never equal them.
    const std::vector<std::uint8_t> previous(50000, 0x5A);
    writeBytes(dir.file("game.huf"), previous);
    writeBytes(dir.file("out.cvs"), previous);
    writeBytes(dir.file("small.huf"), baCaFile({{1, 0}}));

    RunOptions limited;
    // The run gets a file size limit, so its writes beyond 4096 bytes fail with "File too large".
    limited.fileSizeLimit = 4096;
    const RunResult packed = run({"-packtxt", "in.cvs", "game.huf"}, limited);
    EXPECT_EQ(packed.output, failed("Packing in.cvs...", "Stream write error: File too large"));
    EXPECT_EQ(packed.exitCode, 1);
    EXPECT_EQ(readBytes(dir.file("game.huf")), previous);

    // The header line alone, "Do not remove first line" and CRLF, is 26 bytes, so with a limit of
    // 20 the write fails inside it.
    limited.fileSizeLimit = 20;
    const RunResult unpacked = run({"-txt", "small.huf", "out.cvs"}, limited);
    EXPECT_EQ(unpacked.output, failed("Unpacking small.huf...", "Stream write error: File too large"));
    EXPECT_EQ(readBytes(dir.file("out.cvs")), previous);
    // No temporary file of either failed run is left in the folder.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"game.huf", "in.cvs", "out.cvs", "small.huf"}));
}

TEST_F(Cli, UncreatableOutputNamesTheTarget) {
    writeBytes(dir.file("small.huf"), baCaFile({{1, 0}}));
    const RunResult result = run({"-txt", "small.huf", "no/such/dir/out.cvs"});
    // The target is built with the platform's separator, the form in which the message names it.
    const std::string target = (dir.path() / "no" / "such" / "dir" / "out.cvs").string();
    EXPECT_EQ(result.output,
              failed("Unpacking small.huf...", "Cannot create file \"" + target + "\". " + pathNotFoundText()));
    EXPECT_EQ(result.exitCode, 1);
}

#ifdef _WIN32
// Windows' sharing rules as another program meets them: the converter reads
// no file that someone is writing, replaces no file that someone has open,
// and readers do not lock each other out.
class CliSharing : public Cli {
protected:
    // The system's own text for a sharing violation, which the messages below end with.
    const std::string sharingViolation = platform::systemErrorText(ERROR_SHARING_VIOLATION);
};

TEST_F(CliSharing, InputsOpenForWritingElsewhereAreNotRead) {
    writeBytes(dir.file("game.huf"), baCaFile({{1, 0}}));
    writeText(dir.file("in.cvs"), "H\r\n1;ab\r\n");
    {
        // The writer shares reading and writing, so the refusal comes from the converter's own
        // open, which lets no one else write.
        const auto writer = heldOpen(dir.file("game.huf"), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.valid());
        const RunResult result = run({"-txt", "game.huf", "out.cvs"});
        EXPECT_EQ(result.output, failed("Unpacking game.huf...",
                                        "Cannot open file \"" + dir.file("game.huf") + "\". " + sharingViolation));
        EXPECT_EQ(result.exitCode, 1);
    }
    {
        const auto writer = heldOpen(dir.file("in.cvs"), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(writer.valid());
        const RunResult result = run({"-packtxt", "in.cvs", "new.huf"});
        EXPECT_EQ(result.output,
                  failed("Packing in.cvs...", "Cannot open file \"" + dir.file("in.cvs") + "\". " + sharingViolation));
        EXPECT_EQ(result.exitCode, 1);
    }
    // Neither refused run created out.cvs or new.huf.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"game.huf", "in.cvs"}));
}

TEST_F(CliSharing, InputsOpenForReadingElsewhereAreRead) {
    writeBytes(dir.file("game.huf"), baCaFile({{1, 0}}));
    // The reader shares only reading, so the converter's open succeeds only if it asks for nothing
    // but read access.
    const auto reader = heldOpen(dir.file("game.huf"), GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader.valid());
    const RunResult result = run({"-txt", "game.huf", "out.cvs"});
    EXPECT_EQ(result.output, done("Unpacking game.huf...", 1));
    EXPECT_EQ(result.exitCode, 0);
}

TEST_F(CliSharing, OutputsOpenElsewhereAreNotReplaced) {
    writeBytes(dir.file("small.huf"), baCaFile({{1, 0}}));
    writeText(dir.file("in.cvs"), "H\r\n1;ab\r\n");
    const std::vector<std::uint8_t> previous = {1, 2, 3};
    writeBytes(dir.file("game.huf"), previous);
    writeBytes(dir.file("out.cvs"), previous);
    {
        // Even a reader that shares everything, deletion included, keeps the
        // output in place: the converter writes only what nobody has open.
        const DWORD everything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        const auto cvsReader = heldOpen(dir.file("out.cvs"), GENERIC_READ, everything);
        const auto hufReader = heldOpen(dir.file("game.huf"), GENERIC_READ, everything);
        ASSERT_TRUE(cvsReader.valid());
        ASSERT_TRUE(hufReader.valid());
        const RunResult unpacked = run({"-txt", "small.huf", "out.cvs"});
        // The reader shares even deletion, yet creating the output fails with a sharing violation
        // and the previous bytes stay in place.
        EXPECT_EQ(unpacked.output, failed("Unpacking small.huf...",
                                          "Cannot create file \"" + dir.file("out.cvs") + "\". " + sharingViolation));
        EXPECT_EQ(unpacked.exitCode, 1);
        const RunResult packed = run({"-packtxt", "in.cvs", "game.huf"});
        EXPECT_EQ(packed.output, failed("Packing in.cvs...",
                                        "Cannot create file \"" + dir.file("game.huf") + "\". " + sharingViolation));
        EXPECT_EQ(packed.exitCode, 1);
    }
    EXPECT_EQ(readBytes(dir.file("out.cvs")), previous);
    EXPECT_EQ(readBytes(dir.file("game.huf")), previous);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"game.huf", "in.cvs", "out.cvs", "small.huf"}));
}
#endif

TEST_F(Cli, DeviceOutputIsWrittenNotReplaced) {
#ifdef _WIN32
    // On Windows the skip ends the test before any of the steps below.
    GTEST_SKIP() << "a POSIX device node is the case where a rename would replace the device";
#endif
    writeBytes(dir.file("small.huf"), baCaFile({{1, 0}}));
    // /dev/null is a character device, not a regular file; the run succeeds writing into it.
    const RunResult result = run({"-txt", "small.huf", "/dev/null"});
    EXPECT_EQ(result.exitCode, 0);
    // The device is still a character device afterwards, so it was not replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    // No temporary file is left beside the input.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"small.huf"});
}
