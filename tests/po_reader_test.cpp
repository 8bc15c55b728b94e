// The PO reader on what real tools write, and on what it must refuse with
// the line at fault.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "testing/Utf8.h"
#include "vellicord/base/Error.h"
#include "vellicord/base/Utf8.h"
#include "vellicord/po/Catalog.h"
#include "vellicord/po/PackTable.h"
#include "vellicord/po/PoWriter.h"
#include "vellicord/po/TableText.h"

using namespace vellicord;

namespace {

// Reads a PO text and packs it, and returns the message of the first Error either step throws, or
// "no error", so each case can compare whole messages.
std::string messageOf(std::string_view content) {
    try {
        po::packTableOf(po::readPo(content));
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

// The rules read plainly, a sequence at a time: the position of the first
// that is not the shortest form of a code point up to U+10FFFF outside the
// surrogates.
std::size_t firstFaultByDefinition(std::string_view text) {
    // The smallest code point each sequence length may carry, indexed by length. Index 0 is never
    // used because a length of 0 returns first. For example, C0 AF decodes to 0x2F, which is below
    // 0x80, so it is overlong.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Continuation bytes 0x80 to 0xBF and lead bytes from 0xF8 up get length 0, so the fault
        // is reported at i.
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC0 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF8 ? 4
                                                 : 0;
        // A sequence cut off by the end of the text is a fault at its lead byte, not at the
        // missing byte.
        if (length == 0 || i + length > text.size()) return i;
        // 0x7F >> length leaves 5, 4 or 3 payload bits for lengths 2, 3 or 4. For example, the
        // lead byte E4 gives E4 & 0x0F = 4.
        char32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            // A byte that is not of the form 10xxxxxx blames the lead, so "\xC3\x41" is a fault at
            // the position of C3.
            if ((next & 0xC0) != 0x80) return i;
            point = (point << 6) | (next & 0x3Fu);
        }
        // This rejects overlong forms, values past U+10FFFF and surrogates. For example, F4 90 80
        // 80 builds 0x110000 and ED A0 80 builds 0xD800, and both are faults at their first byte.
        if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return i;
        i += length;
    }
    // npos means the whole text is valid, the same result findInvalidUtf8 is expected to give.
    return std::string_view::npos;
}

}  // namespace

TEST(PoReader, ReadsWhatGettextToolsWrite) {
    // The input mixes CR LF with LF and starts with a byte-order mark. It has every comment kind,
    // strings continued over several lines and two on one line, octal and hex escapes, and "#~"
    // obsolete lines.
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
    // There is no empty-msgid entry, so there is no header.
    EXPECT_EQ(catalog.header(), nullptr);
    const po::Entry& first = catalog.entries[0];
    // The bare "#" line adds an empty second line to the translator comments, which leaves the
    // trailing "\n".
    EXPECT_EQ(first.translatorComments, "translator\n");
    EXPECT_EQ(first.extractedComments, "extracted");
    EXPECT_EQ(first.references, "file.c:12");
    EXPECT_TRUE(first.fuzzy);
    // "fuzzy" is kept as its own flag and is left out of the flags text.
    EXPECT_EQ(first.flags, "c-format");
    EXPECT_EQ(first.previousMsgctxt, "7");
    EXPECT_EQ(first.previousMsgid, "old");
    EXPECT_EQ(first.msgctxt, "7");
    EXPECT_EQ(first.msgid, "wrapped text\ntwo on a line");
    // \101 and \x42 give "A" and "B", and \303\251 give two raw bytes that together form valid
    // UTF-8.
    EXPECT_EQ(first.msgstr, "\t\r\"\\\a\b\f\vAB\xC3\xA9");
    // line is the 1-based line of msgctxt, after the eight comment lines. msgstrLine is where
    // msgstr begins.
    EXPECT_EQ(first.line, 9u);
    EXPECT_EQ(first.msgstrLine, 13u);
    EXPECT_FALSE(first.obsolete);
    // A new msgctxt may follow a msgstr with no blank line between them.
    EXPECT_EQ(catalog.entries[1].msgid, "no blank line between");
    EXPECT_EQ(catalog.entries[1].line, 14u);
    // Obsolete "#~" lines still make an entry, marked obsolete, with its "#~|" previous msgid and
    // continued msgstr read as usual.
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
    // The id comes from msgctxt, and "3 (2)" gives 3 again, so ids may repeat. The fuzzy entry
    // keeps id 2 but packs its msgid "two". The obsolete entry is left out and counted as removed.
    EXPECT_EQ(table.ids, (huf::LongwordArray{1, 2, 3, 3}));
    // "#0" packs as NUL and "#35" as "#". So "#35#350" becomes "#", then "#" again, then "0",
    // which gives "##0". The text is 12 code units long.
    EXPECT_EQ(table.texts,
              (huf::WideStringArray{u"eins", u"two", u"three", std::u16string_view(u"NUL\0 and ##0", 12)}));
    EXPECT_EQ(table.lines, (std::vector<std::size_t>{6, 11, 15, 19}));
    EXPECT_EQ(table.counts.translated, 1u);
    EXPECT_EQ(table.counts.needsReview, 1u);
    EXPECT_EQ(table.counts.untranslated, 2u);
    EXPECT_EQ(table.counts.removed, 1u);
}

TEST(PoReader, FaultsNameTheirLine) {
    const std::string header = "msgid \"\"\nmsgstr \"\"\n\n";
    const struct {
        std::string content;
        // Each message must match in full, including the line it names.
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
    // On a mismatch the content is printed, so the failing case can be found.
    for (const auto& c : cases) {
        EXPECT_EQ(messageOf(c.content), c.message) << c.content;
    }
}

// Contexts that are their id alone are told apart by the id, all others by
// their text; the first context used twice in file order is named, after
// any fault in the file's reading, the same way by every path that reads
// contexts.
TEST(PoReader, DuplicateContextsAreNamedInFileOrder) {
    // The header has no blank line because each generated entry begins with "\n".
    const std::string header = "msgid \"\"\nmsgstr \"\"\n";
    auto entries = [](std::initializer_list<std::string> contexts) {
        std::string text;
        for (const std::string& context : contexts)
            text += "\nmsgctxt \"" + context + "\"\nmsgid \"a\"\nmsgstr \"b\"\n";
        return text;
    };
    // Enough entries that the register grows several times first.
    std::string many;
    for (int i = 0; i < 5000; ++i) many += entries({std::to_string(i * 7919), std::to_string(i) + " (2)"});
    // Entry k's msgctxt is in line 4 + 4k.
    std::string descending;
    for (int id = 100; id > 60; --id) descending += entries({std::to_string(id)});
    const struct {
        std::string content;
        std::string message;
    } cases[] = {
        {header + entries({"1", "01", "1 (2)", "1 x", "0", "00", "4294967295"}), "no error"},
        {header + entries({"5 (2)", "5", "5 (2)"}),
         "Error in line 12 of the PO file: the context \"5 (2)\" was already used by the entry in line 4; every "
         "entry needs its own"},
        {header + entries({"07", "7", "3", "07", "3"}),
         "Error in line 16 of the PO file: the context \"07\" was already used by the entry in line 4; every entry "
         "needs its own"},
        {header + many + entries({"7919 (2)", "7919"}),
         "Error in line 40008 of the PO file: the context \"7919\" was already used by the entry in line 12; "
         "every entry needs its own"},
        {header + many + entries({"4999 (2)"}),
         "Error in line 40004 of the PO file: the context \"4999 (2)\" was already used by the entry in line "
         "40000; every entry needs its own"},
        // Ids rising in runs: a later run meets an earlier one's id.
        {header + entries({"10", "20", "30", "5", "15", "20"}),
         "Error in line 24 of the PO file: the context \"20\" was already used by the entry in line 8; every entry "
         "needs its own"},
        {header + descending + entries({"7", "99"}),
         "Error in line 168 of the PO file: the context \"99\" was already used by the entry in line 8; every entry "
         "needs its own"},
        {header + descending + entries({"70", "59", "58"}),
         "Error in line 164 of the PO file: the context \"70\" was already used by the entry in line 124; every "
         "entry needs its own"},
        {header + descending + entries({"1000", "1001", "1000"}),
         "Error in line 172 of the PO file: the context "
         "\"1000\" was already used by the entry in line "
         "164; every entry needs its own"},
        {header + entries({"2", "2"}) + "msgid \"a\"\n",
         "Error in line 11 of the PO file: the file ends before the msgstr of the entry in line 11"},
    };
    // Each case goes through three paths: read then pack, the streaming packTableOfPo, and
    // activeEntriesWithIds. All three must give the same message.
    for (const auto& c : cases) {
        EXPECT_EQ(messageOf(c.content), c.message) << c.content.substr(0, 200);
        std::string streamed = "no error";
        try {
            po::packTableOfPo(c.content);
        } catch (const Error& error) {
            streamed = error.what();
        }
        EXPECT_EQ(streamed, c.message);
        std::string paired = "no error";
        try {
            po::activeEntriesWithIds(po::readPo(c.content));
        } catch (const Error& error) {
            paired = error.what();
        }
        EXPECT_EQ(paired, c.message);
    }
}

// The msgid the writer gives a table's text.
std::optional<std::string> writtenMsgid(std::u16string_view text) {
    // This writes one entry with context "1" and reads its msgid back. It gives nullopt when write
    // returns false.
    po::OutEntry entry;
    entry.msgctxt = "1";
    entry.msgid = text;
    po::PoWriter writer;
    if (!writer.write(entry)) return std::nullopt;
    return std::string(po::readPo(writer.written()).entries.at(0).msgid);
}

// For each text, writing it and turning the msgid back with toTableText must give the original
// code units.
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
    // "#0" becomes "#350" and "#35" becomes "#3535", while "#1" is written as it stands and NUL
    // becomes "#0".
    EXPECT_EQ(writtenMsgid(std::u16string_view(u"#0 #35 #1 \0", 11)), "#350 #3535 #1 #0");
    // A lone high surrogate at the end and a lone low one at the start are both refused by the
    // writer.
    EXPECT_EQ(writtenMsgid(u"a\xD800"), std::nullopt);
    EXPECT_EQ(writtenMsgid(u"\xDC00z"), std::nullopt);
}

// Every code point but the surrogates in its shortest form is valid; each
// kind of fault is found where it starts, after any run of ASCII and
// other characters (the runs are skipped many bytes at a time).
TEST(PoUtf8, ValidityAndTheFirstFaultsPosition) {
    // Each code point outside the surrogates is encoded once, all in one string, which must scan
    // as valid as a whole.
    std::string all;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) all += testing_tables::utf8(c);
    }
    EXPECT_EQ(text::findInvalidUtf8(all), std::string_view::npos);
    // Steps of 0x3FF reach 0xD800, 0xDBFF and 0xDFFE, covering both halves. Each encoded surrogate
    // is a fault at byte 0.
    for (char32_t c = 0xD800; c <= 0xDFFF; c += 0x3FF) EXPECT_EQ(text::findInvalidUtf8(testing_tables::utf8(c)), 0u);

    // Each string is invalid from its first byte: a stray continuation, an overlong form, a
    // truncated or interrupted sequence, a surrogate, a value past U+10FFFF, or a lead byte that
    // is never valid.
    const std::string faults[] = {"\x80",
                                  "\xBF",
                                  "\xC0\xAF",
                                  "\xC1\xBF",
                                  "\xC3",
                                  "\xC3\x41",
                                  "\xE0\x9F\xBF",
                                  "\xE4\xB8",
                                  "\xE4\x41\x80",
                                  "\xE4\xB8\x41",
                                  "\xED\xA0\x80",
                                  "\xEF\xBF",
                                  "\xF0\x8F\xBF\xBF",
                                  "\xF4\x90\x80\x80",
                                  "\xF0\x9F\x98",
                                  "\xF5\x80\x80\x80",
                                  "\xF8",
                                  "\xFF"};
    // These are valid characters of each width, placed before the fault so that any skipping over
    // multibyte runs is tested too.
    const std::string before[] = {"", "a", "caf\xC3\xA9 ", "\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x98\x80"};
    for (const std::string& fault : faults) {
        for (const std::string& piece : before) {
            // From 0 to 39 ASCII bytes shift the fault across every offset within the bytes
            // scanned at once.
            for (std::size_t ascii = 0; ascii < 40; ++ascii) {
                const std::string prefix = std::string(ascii, 'x') + piece;
                // A valid tail follows, so the answer must be the fault's start, not the end of
                // the text.
                EXPECT_EQ(text::findInvalidUtf8(prefix + fault + "tail \xC3\xA9"), prefix.size())
                    << ascii << " " << piece.size();
            }
        }
    }
}

// Texts of every length up to a few blocks, built of characters of every
// width with now and then a stray, cut or out-of-range byte: the first
// fault is where a plain reading of the rules finds it, wherever it lies
// against the blocks checked at once.
TEST(PoUtf8, RandomTextsAgreeWithThePlainRules) {
    // The fixed seed makes every round reproducible.
    std::mt19937 random(7);
    const auto pick = [&random](std::uint32_t low, std::uint32_t high) {
        return std::uniform_int_distribution<std::uint32_t>(low, high)(random);
    };
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const std::size_t characters = pick(0, 40);
        for (std::size_t c = 0; c < characters; ++c) {
            switch (pick(0, 9)) {
                case 0:
                    // This gives one byte from 0x80 up: a stray continuation, a lead byte with
                    // nothing after it, or a byte that is never valid.
                    text += static_cast<char>(pick(0x80, 0xFF));
                    break;
                case 1:
                    // This keeps 1 to 3 bytes of a four-byte sequence, which leaves it cut short.
                    text += testing_tables::utf8(pick(0x10000, 0x10FFFF)).substr(0, pick(1, 3));
                    break;
                case 2:
                case 3:
                    text += testing_tables::utf8(pick(0x80, 0x7FF));
                    break;
                case 4:
                case 5:
                    text += testing_tables::utf8(pick(0x800, 0xFFFF));
                    break;
                case 6:
                    text += testing_tables::utf8(pick(0x10000, 0x10FFFF));
                    break;
                default:
                    // This adds ASCII, control characters included, which is always valid.
                    text += static_cast<char>(pick(0, 0x7F));
            }
        }
        // The scanner must agree with the plain reading above on every text. On failure the text
        // is printed.
        ASSERT_EQ(text::findInvalidUtf8(text), firstFaultByDefinition(text)) << testing::PrintToString(text);
    }
}
