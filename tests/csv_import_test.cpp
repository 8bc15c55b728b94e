/*
 * Tests the import of a semicolon-separated text table into a HUF table through HufCsv::CsvToHuf,
 * covering line breaks, the header line, id syntax, field splitting, # escapes, UTF-8 decoding and
 * the error messages. Each helper writes the content to "in.cvs" in a fresh TempDir, runs the
 * import inside failureOf and returns either the thrown message or what was imported.
 * importContent and its wrappers add one extra row and strip it again, while importFailure imports
 * the bytes exactly as given.
 */
#include <gtest/gtest.h>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "testing/Failure.h"
#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/HufCsv/IdField.h"
#include "vellicord/base/Error.h"
#include "vellicord/huf/HufFile.h"

using namespace vellicord;

using namespace testing_support;

namespace {

// Holds the imported ids and texts without the added row, or the failure message, which is empty
// on success.
struct Imported {
    huf::LongwordArray ids;
    huf::WideStringArray texts;
    std::string error;
};

// Imports a text table file of this content. A last line with two distinct
// characters is added (and left out of the result) so that any table of the
// cases can be packed.
Imported importContent(std::string content) {
    TempDir dir;
    // The leading CRLF ends a last row written without a line break. A content that already ends
    // in a break gets an empty line here, and an empty line fails as an empty id, so such cases go
    // through importFailure.
    content += "\r\n4000000000;pq\r\n";
    writeText(dir.file("in.cvs"), content);
    huf::THufFile table;
    Imported result;
    result.error = failureOf([&] { HufCsv::CsvToHuf(table, dir.file("in.cvs")); }, "");
    if (!result.error.empty()) return result;
    // The added row is the last record of a successful import, so end() - 1 drops exactly that
    // row.
    result.ids.assign(table.ids.begin(), table.ids.end() - 1);
    result.texts.assign(table.texts.begin(), table.texts.end() - 1);
    return result;
}

// Wraps the field as the text of id 1. If nothing was imported, it returns "(none)" so the
// assertion shows a mismatch.
std::u16string textOf(std::string_view field) {
    const Imported imported = importContent("H\r\n1;" + std::string(field));
    EXPECT_EQ(imported.error, "");
    return imported.texts.empty() ? u"(none)" : std::u16string(imported.texts[0]);
}

std::string errorOf(std::string_view content) {
    return importContent(std::string(content)).error;
}

// Nothing is added, so empty files and trailing line breaks are tested as they are. failureOf
// gives "(imported)" when the import throws nothing.
std::string importFailure(const std::string& exactContent) {
    TempDir dir;
    writeText(dir.file("in.cvs"), exactContent);
    huf::THufFile table;
    return failureOf([&] { HufCsv::CsvToHuf(table, dir.file("in.cvs")); }, "(imported)");
}

}  // namespace

TEST(CsvImport, LineBreaks) {
    // CR, LF and CRLF each end a line, even when mixed in one file.
    const Imported imported = importContent("H\r\n1;a\r2;b\n3;c\r\n4;d");
    EXPECT_EQ(imported.error, "");
    EXPECT_EQ(imported.ids, (huf::LongwordArray{1, 2, 3, 4}));
    EXPECT_EQ(imported.texts, (huf::WideStringArray{u"a", u"b", u"c", u"d"}));
    // LF followed by CR ends two lines, with an empty one between them.
    EXPECT_EQ(errorOf("H\r\n1;a\n\r2;b"), "Error in line 1: '' is not a valid integer value (file line 3)");
}

TEST(CsvImport, HeaderLineIsDroppedWhateverItHolds) {
    // The first line is dropped even though it starts with a UTF-8 byte order mark and reads like
    // a valid row.
    const Imported imported = importContent("\xEF\xBB\xBF 5;first entry\r\n6;ok");
    EXPECT_EQ(imported.ids, (huf::LongwordArray{6}));
    // A file with no lines at all fails, while a header alone imports.
    EXPECT_EQ(importFailure(""), "Range check error");
}

TEST(CsvImport, HeaderAloneGivesAnEmptyTable) {
    for (const char* content : {"Do not remove first line", "Do not remove first line\r\n"}) {
        EXPECT_EQ(importFailure(content), "(imported)") << content;
    }
}

// Ids are read as signed 64-bit values and kept as their low 32 bits. For example, -1 gives
// 4294967295, 4294967296 gives 0 and -0x10 gives 4294967296 - 16 = 4294967280. The prefixes $, 0x
// and x take hex, a sign may come before the prefix, and spaces and tabs around the field are
// trimmed.
TEST(CsvImport, IdFieldForms) {
    const struct {
        const char* field;
        std::uint32_t id;
    } good[] = {
        {"42", 42},
        {"+42", 42},
        {"00042", 42},
        {"0x2A", 42},
        {"0X2a", 42},
        {"-1", 4294967295u},
        {"-$1", 4294967295u},
        {"4294967296", 0},
        {"$FF", 255},
        {"x10", 16},
        {"X10", 16},
        {"-0x10", 4294967280u},
        {"$FFFFFFFFFFFFFFFF", 4294967295u},
        {"$00000000000000001", 1},
        {"-9223372036854775808", 0},
        {"9223372036854775807", 4294967295u},
        {" \t 12 \t", 12},
    };
    for (const auto& c : good) {
        const Imported imported = importContent(std::string("H\r\n") + c.field + ";t");
        EXPECT_EQ(imported.error, "") << c.field;
        EXPECT_EQ(imported.ids, (huf::LongwordArray{c.id})) << c.field;
    }
    // Each of these fails: an exponent, an inner space, a second sign, a bare prefix, a value
    // beyond the 64-bit range, a sign after the prefix, a fraction and a non-ASCII character.
    const char* bad[] = {"1e3",
                         "12 34",
                         "--1",
                         "+-1",
                         "$",
                         "x",
                         "0x",
                         "9223372036854775808",
                         "-9223372036854775809",
                         "$10000000000000000",
                         "abc",
                         "1.0",
                         "0x-1",
                         "\xC3\xA9"};
    for (const char* field : bad) {
        EXPECT_EQ(errorOf(std::string("H\r\n") + field + ";t"),
                  std::string("Error in line 0: '") + field + "' is not a valid integer value (file line 2)");
    }
}

TEST(CsvImport, BadIdMessagesNameTheDataLine) {
    EXPECT_EQ(errorOf("H\r\n;text"), "Error in line 0: '' is not a valid integer value (file line 2)");
    // The message shows the field with its spaces trimmed, and plain LF breaks count lines the
    // same way as CRLF.
    EXPECT_EQ(errorOf("H\n1;a\n2;b\n3;c\n4;d\n5;e\n  abc ;x\n"),
              "Error in line 5: 'abc' is not a valid integer value (file line 7)");
    // A line without a semicolon is reported with an empty id field.
    EXPECT_EQ(errorOf("H\r\n1;a\r\nno separator"), "Error in line 1: '' is not a valid integer value (file line 3)");
    // A single trailing break is fine, but a second one makes an empty row that fails.
    EXPECT_EQ(importFailure("H\r\n1;ab\r\n\r\n"), "Error in line 1: '' is not a valid integer value (file line 3)");
}

TEST(CsvImport, FieldsSplitAtTheFirstSemicolon) {
    // Only the first semicolon splits a row, and the text may be empty. Leading spaces before an
    // id are trimmed, and a repeated id is kept as its own entry.
    const Imported imported = importContent("H\r\n7;a;b\r\n    12;\r\n7;dup");
    EXPECT_EQ(imported.ids, (huf::LongwordArray{7, 12, 7}));
    EXPECT_EQ(imported.texts, (huf::WideStringArray{u"a;b", u"", u"dup"}));
}

// The sequences #0, #9, #10, #13 and #35 become NUL, tab, LF, CR and '#', while other # sequences
// stay as written. A replaced '#' is not scanned again, so "#350" gives "#0". "#09" is #0 followed
// by a plain '9'.
TEST(CsvImport, Escapes) {
    const struct {
        const char* field;
        std::u16string text;
    } cases[] = {
        {"##0", std::u16string(u"#\0", 2)},
        {"#09", std::u16string(u"\0"
                               u"9",
                               2)},
        {"#90", u"\t0"},
        {"#0#9", std::u16string(u"\0\t", 2)},
        {"#0a#9", std::u16string(u"\0a\t", 3)},
        {"a#10b#13c", u"a\nb\rc"},
        {"#3510 #35 #1 #3 #", u"#10 # #1 #3 #"},
        {"#350#359", u"#0#9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textOf(c.field), c.text) << c.field;
    }
}

// Multi-byte sequences beyond U+FFFF become surrogate pairs. Overlong forms and encoded surrogate
// halves are accepted, a high and low half joining into one character and a lone half kept as it
// is.
TEST(CsvImport, Utf8Sequences) {
    const struct {
        const char* field;
        std::u16string text;
    } cases[] = {
        {"\xC3\xA9", u"\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"\xED\xA0\xBD\xED\xB8\x80", u"\U0001F600"},
        {"\xED\xB0\x80", u"\xDC00"},
        {"\xC0\x80", std::u16string(1, u'\0')},
        {"\xF0\x80\x80\x80", std::u16string(1, u'\0')},
        {"\xF0\x82\x82\xAC", u"\u20AC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textOf(c.field), c.text) << c.field;
    }
}

// Columns count bytes from 1. The column points at the lead byte of a bad, incomplete or
// out-of-range sequence, and at the offending byte of a bad continuation. U+FFFF decodes but
// cannot be packed, so its message has no kNotUtf8 suffix.
TEST(CsvImport, InvalidUtf8FailsWithLineAndColumn) {
    const struct {
        const char* line;
        std::string message;
    } cases[] = {
        {"1;\x80", "Error in line 0: invalid UTF-8 lead byte at column 3 (file line 2)" + kNotUtf8},
        {"1;ab\xBF", "Error in line 0: invalid UTF-8 lead byte at column 5 (file line 2)" + kNotUtf8},
        {"12;\xF8\x80\x80\x80\x80", "Error in line 0: invalid UTF-8 lead byte at column 4 (file line 2)" + kNotUtf8},
        {"1;\xC3", "Error in line 0: incomplete UTF-8 sequence at column 3 (file line 2)" + kNotUtf8},
        {"1;\xC3(", "Error in line 0: invalid UTF-8 continuation byte at column 4 (file line 2)" + kNotUtf8},
        {"1;\xE2\x82", "Error in line 0: incomplete UTF-8 sequence at column 3 (file line 2)" + kNotUtf8},
        {"1;\xF4\x90\x80\x80", "Error in line 0: UTF-8 sequence beyond U+10FFFF at column 3 (file line 2)" + kNotUtf8},
        {"1;\xEF\xBF\xBF", "Error in line 0: the character U+FFFF cannot be packed (file line 2)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf(std::string("H\r\n") + c.line), c.message) << c.line;
    }
}

TEST(CsvImport, NulBytesAndUtf16AreRefused) {
    // A NUL byte inside a data row is reported with that row's line numbers.
    EXPECT_EQ(importFailure(std::string("H\r\n1;ab\r\n2;a\0b\r\n", 15)),
              "Error in line 1: NUL byte in the line; save the file as UTF-8 (file line 3)");
    // A NUL byte in the header line is reported without line numbers.
    EXPECT_EQ(importFailure(std::string("\0H\r\n1;ab\r\n", 10)),
              "Error in the header line: the file holds a NUL byte; save it as UTF-8");
    // Either UTF-16 byte order mark at the start of the file is refused before any line is read.
    EXPECT_EQ(importFailure("\xFF\xFEH\0"), "The text table file is saved as UTF-16; save it as UTF-8");
    EXPECT_EQ(importFailure("\xFE\xFF\0H"), "The text table file is saved as UTF-16; save it as UTF-8");
}

TEST(CsvImport, MissingFile) {
    TempDir dir;
    huf::THufFile table;
    EXPECT_THROW(HufCsv::CsvToHuf(table, dir.file("none.cvs")), Error);
}

TEST(CsvImport, ReservedIdsAreHandedOverAndGetTheNotice) {
    // Both rows keep their ids in place, but each gets the same 60-unit text in place of what it
    // held, even when it held nothing.
    const Imported imported = importContent("H\r\n1062286656;mine\r\n1678267812;");
    EXPECT_EQ(imported.ids, (huf::LongwordArray{1062286656, 1678267812}));
    EXPECT_EQ(imported.texts[0].size(), 60u);
    EXPECT_EQ(imported.texts[0], imported.texts[1]);
}
