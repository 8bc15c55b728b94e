/*
 * Checks the text export of HufCsv::HufToCsv byte by byte. Each test fills a THufFile's ids and
 * texts directly, exports them to a temporary folder and reads the file back. Every export starts
 * with a fixed header line. Each entry then gets its id right-aligned in twelve columns, a
 * semicolon and its text in UTF-8 with control characters and some "#" written as #code, then
 * CRLF.
 */
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/huf/HufFile.h"

using namespace vellicord;

using namespace testing_support;

namespace {

// No HUF file is involved: the ids and texts are set directly on the table.
std::string exported(const huf::LongwordArray& ids, const huf::WideStringArray& texts) {
    huf::THufFile table;
    table.ids = ids;
    table.texts = texts;
    TempDir dir;
    HufCsv::HufToCsv(table, dir.file("out.cvs"));
    return readText(dir.file("out.cvs"));
}

// Even an empty table exports this line.
const std::string kHeader = "Do not remove first line\r\n";

}  // namespace

TEST(CsvExport, EmptyTableIsTheHeaderLineAlone) {
    EXPECT_EQ(exported({}, {}), kHeader);
}

TEST(CsvExport, LinesOfSingleEntries) {
    const struct {
        std::uint32_t id;
        std::u16string text;
        std::string line;
    } cases[] = {
        {0, u"", "           0;"},
        {42, u"a\tb", "          42;a#9b"},
        {4294967295u, u"\u00E9", "  4294967295;\xC3\xA9"},
        {9, u"", "           9;"},
        {10, u"", "          10;"},
        {100, u"", "         100;"},
        {1000000007u, u"", "  1000000007;"},
        {1, std::u16string(u"\0\t", 2), "           1;#0#9"},
        {2, u"\U0001F600", "           2;\xF0\x9F\x98\x80"},
        {3, u"\xDC00", "           3;\xED\xB0\x80"},
        {3, u"\xD83D", "           3;\xED\xA0\xBD"},
        {3, u"a\xDE00\xD83D#10\xD83D\xDE00", "           3;a\xED\xB8\x80\xED\xA0\xBD#3510\xF0\x9F\x98\x80"},
        {4, u"x;y #1 #", "           4;x;y #1 #"},
        {5, u"a\r\nb", "           5;a#13#10b"},
        {6, u"#0 #9 #10 #13 #35 ##", "           6;#350 #359 #3510 #3513 #3535 ##"},
        {7, u"\u20AC\u0800\u07FF\u0080\u007F", "           7;\xE2\x82\xAC\xE0\xA0\x80\xDF\xBF\xC2\x80\x7F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exported({c.id}, {c.text}), kHeader + c.line + "\r\n") << c.line;
    }
}

TEST(CsvExport, LongLinesAreNeverCut) {
    // Far beyond any fixed line buffer, and escapes and plain runs at the
    // end of it too.
    std::u16string text(5000, u'\u4E2D');
    text += u"\t#35 tail";
    std::string line = "           1;";
    for (int i = 0; i < 5000; ++i) line += "\xE4\xB8\xAD";
    line += "#9#3535 tail\r\n";
    EXPECT_EQ(exported({1}, {text}), kHeader + line);
}

TEST(CsvExport, ReplacesALongerFileWhole) {
    TempDir dir;
    const std::string name = dir.file("out.cvs");
    writeText(name, std::string(10000, 'z'));
    huf::THufFile table;
    table.ids = {9};
    table.texts = {u"x"};
    HufCsv::HufToCsv(table, name);
    EXPECT_EQ(readText(name), kHeader + "           9;x\r\n");
    // The 10000 'z' bytes are gone, and no other file is left in the folder.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out.cvs"}));
}
