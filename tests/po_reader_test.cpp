// The PO reader on what real tools write, and on what it must refuse with
// the line at fault.
#include <gtest/gtest.h>

#include <optional>

#include "huf/HufError.h"
#include "po/Catalog.h"
#include "po/PackTable.h"
#include "po/PoWriter.h"
#include "po/TableText.h"

namespace {

std::string messageOf(std::string_view content) {
    try {
        po::packTableOf(po::readPo(content));
    } catch (const huf::HufError& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace

TEST(PoReader, ReadsWhatGettextToolsWrite) {
    const po::Catalog catalog = po::readPo(
        "\xEF\xBB\xBF# translator\r\n"
        "#\r\n"
        "#. extracted\r\n"
        "#: file.c:12\r\n"
        "#, fuzzy, c-format\r\n"
        "#| msgctxt \"7\"\r\n"
        "#| msgid \"\"\r\n"
        "#| \"old\"\r\n"
        "msgctxt \"7\"\r\n"
        "msgid \"\"\r\n"
        "\"wrapped \"\r\n"
        "  \"text\\n\" \"two on a line\"\r\n"
        "msgstr \"\\t\\r\\\"\\\\\\a\\b\\f\\v\\101\\x42\\303\\251\"\r\n"
        "msgctxt \"8\"\n"
        "msgid \"no blank line between\"\n"
        "msgstr \"\"\n"
        "\n"
        "# kept\n"
        "#~| msgid \"older\"\n"
        "#~ msgctxt \"9\"\n"
        "#~ msgid \"gone\"\n"
        "#~ msgstr \"\"\n"
        "#~ \"weg\"\n");
    ASSERT_EQ(catalog.entries.size(), 3u);
    EXPECT_EQ(catalog.header(), nullptr);
    const po::Entry& first = catalog.entries[0];
    EXPECT_EQ(first.translatorComments, "translator\n");
    EXPECT_EQ(first.extractedComments, "extracted");
    EXPECT_EQ(first.references, "file.c:12");
    EXPECT_TRUE(first.fuzzy);
    EXPECT_EQ(first.flags, "c-format");
    EXPECT_EQ(first.previousMsgctxt, "7");
    EXPECT_EQ(first.previousMsgid, "old");
    EXPECT_EQ(first.msgctxt, "7");
    EXPECT_EQ(first.msgid, "wrapped text\ntwo on a line");
    EXPECT_EQ(first.msgstr, "\t\r\"\\\a\b\f\vAB\xC3\xA9");
    EXPECT_EQ(first.line, 9u);
    EXPECT_EQ(first.msgstrLine, 13u);
    EXPECT_FALSE(first.obsolete);
    EXPECT_EQ(catalog.entries[1].msgid, "no blank line between");
    EXPECT_EQ(catalog.entries[1].line, 14u);
    const po::Entry& gone = catalog.entries[2];
    EXPECT_TRUE(gone.obsolete);
    EXPECT_EQ(gone.translatorComments, "kept");
    EXPECT_EQ(gone.previousMsgid, "older");
    EXPECT_EQ(gone.msgstr, "weg");
}

TEST(PoReader, PacksFinishedTranslationsElseTheSource) {
    const po::PackTable table =
        po::packTableOf(po::readPo("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                   "msgctxt \"1\"\nmsgid \"one\"\nmsgstr \"eins\"\n\n"
                                   "#, fuzzy\nmsgctxt \"2\"\nmsgid \"two\"\nmsgstr \"zwo\"\n\n"
                                   "msgctxt \"3\"\nmsgid \"three\"\nmsgstr \"\"\n\n"
                                   "msgctxt \"3 (2)\"\nmsgid \"NUL#0 and #35#350\"\nmsgstr \"\"\n\n"
                                   "#~ msgctxt \"4\"\n#~ msgid \"four\"\n#~ msgstr \"vier\"\n"));
    EXPECT_EQ(table.ids, (huf::LongwordArray{1, 2, 3, 3}));
    EXPECT_EQ(table.texts,
              (huf::WideStringArray{u"eins", u"two", u"three", std::u16string_view(u"NUL\0 and ##0", 12)}));
    EXPECT_EQ(table.lines, (std::vector<std::size_t>{6, 11, 15, 19}));
    EXPECT_EQ(table.counts.translated, 1u);
    EXPECT_EQ(table.counts.fuzzy, 1u);
    EXPECT_EQ(table.counts.untranslated, 2u);
    EXPECT_EQ(table.counts.obsolete, 1u);
}

TEST(PoReader, FaultsNameTheirLine) {
    const std::string header = "msgid \"\"\nmsgstr \"\"\n\n";
    const struct {
        std::string content;
        const char* message;
    } cases[] = {
        {header + "msgctxt \"1\"\nmsgid \"a\nmsgstr \"\"\n",
         "Error in line 5 of the PO file: a string is not closed with '\"' at the end of the line"},
        {header + "msgctxt \"1\"\nmsgid \"a\\q\"\nmsgstr \"\"\n",
         "Error in line 5 of the PO file: invalid escape sequence \\q"},
        {header + "msgctxt \"1\"\nmsgid \"a\"\nmsgstr \"\\xFF\"\n",
         "Error in line 6 of the PO file: invalid UTF-8; save the file as UTF-8"},
        {header + "# \xC3\n", "Error in line 4 of the PO file: invalid UTF-8; save the file as UTF-8"},
        {header + "msgctxt \"1\"\nmsgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"\"\n",
         "Error in line 6 of the PO file: plural forms (msgid_plural, msgstr[n]) are not supported: the game's table "
         "has none"},
        {header + "msgid \"a\"\nmsgstr \"b\"\n",
         "Error in line 4 of the PO file: the entry has no msgctxt; it must hold the entry's id"},
        {header + "msgctxt \"x1\"\nmsgid \"a\"\nmsgstr \"b\"\n",
         "Error in line 4 of the PO file: the context \"x1\" does not begin with an id (a number from 0 to "
         "4294967295)"},
        {header + "msgctxt \"4294967296\"\nmsgid \"a\"\nmsgstr \"b\"\n",
         "Error in line 4 of the PO file: the context \"4294967296\" does not begin with an id (a number from 0 "
         "to 4294967295)"},
        {header + "msgctxt \"1\"\nmsgid \"a\"\nmsgstr \"b\"\n\nmsgctxt \"1\"\nmsgid \"c\"\nmsgstr \"d\"\n",
         "Error in line 8 of the PO file: the context \"1\" was already used by the entry in line 4; every entry "
         "needs its own"},
        {header + "msgctxt \"1\"\nmsgstr \"b\"\n", "Error in line 5 of the PO file: msgstr without a msgid before it"},
        {header + "msgctxt \"1\"\nmsgid \"a\"\n\nmsgctxt \"2\"\nmsgid \"b\"\nmsgstr \"\"\n",
         "Error in line 7 of the PO file: the entry in line 4 has no msgstr"},
        {"\"stray\"\n", "Error in line 1 of the PO file: a string must follow a keyword (msgctxt, msgid or msgstr)"},
        {header + "msgid_x \"a\"\n",
         "Error in line 4 of the PO file: syntax error: a line must be a comment, a keyword (msgctxt, msgid, "
         "msgstr) or a quoted string"},
        {header + "msgctxt \"1\"\n#~ msgid \"a\"\nmsgstr \"\"\n",
         "Error in line 5 of the PO file: an entry is partly obsolete (\"#~\"): mark all of its lines or none"},
        {header + "msgctxt \"1\"\nmsgid \"\\uFFFF\"\nmsgstr \"\"\n",
         "Error in line 5 of the PO file: invalid escape sequence \\u"},
        {header + "msgctxt \"1\"\nmsgid \"\xEF\xBF\xBF\"\nmsgstr \"\"\n",
         "Error in line 4 of the PO file: the character U+FFFF cannot be packed"},
        {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
         "Error in line 2 of the PO file: the file declares the charset ISO-8859-1; convert it to UTF-8 first "
         "(msgconv -t UTF-8)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageOf(c.content), c.message) << c.content;
    }
}

// The msgid the writer gives a table's text.
std::optional<std::string> writtenMsgid(std::u16string_view text) {
    po::OutEntry entry;
    entry.msgctxt = "1";
    entry.msgid = text;
    po::PoWriter writer;
    if (!writer.write(entry)) return std::nullopt;
    return std::string(po::readPo(writer.written()).entries.at(0).msgid);
}

TEST(PoTableText, NulAndHashRuleIsLossless) {
    const std::u16string_view texts[] = {
        std::u16string_view(u"\0", 1),
        u"#0",
        u"#35",
        u"##0",
        u"#",
        u"a#",
        u"#1#9#10#13",
        u"#3",
        u"#350",
        std::u16string_view(u"#\0#", 3),
        u"\U0001F600",
        u"tab\tline\ncr\r",
        u"\"q\" \\",
        u"\a\b\f\v\x01\x7F",
    };
    for (const std::u16string_view text : texts) {
        const auto msgid = writtenMsgid(text);
        ASSERT_TRUE(msgid);
        EXPECT_EQ(po::toTableText(*msgid), text) << *msgid;
    }
    EXPECT_EQ(writtenMsgid(std::u16string_view(u"#0 #35 #1 \0", 11)), "#350 #3535 #1 #0");
    EXPECT_EQ(writtenMsgid(u"a\xD800"), std::nullopt);
    EXPECT_EQ(writtenMsgid(u"\xDC00z"), std::nullopt);
}
