// The workbook format: texts that must come back exactly, what other
// programs write, and damaged or hostile files refused with the reason.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/XlsxParts.h"
#include "vellicord/base/Error.h"
#include "vellicord/xlsx/Workbook.h"

namespace {

using testing_support::Part;
using testing_support::sheetXml;
using testing_support::workbookParts;
using testing_support::zipOf;
using vellicord::xlsx::readWorkbook;
using vellicord::xlsx::Row;
using vellicord::xlsx::RowStatus;
using vellicord::xlsx::writeWorkbook;
using Bytes = std::vector<std::uint8_t>;

// Runs the action and returns the message of the vellicord::Error it throws, or "no error" if it
// returns normally; any other exception type passes through to the test, which then fails.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const vellicord::Error& error) {
        return error.what();
    }
    return "no error";
}

// Reads a workbook from the given bytes and returns the reason it is refused, so a case can
// compare that message without its own try block.
std::string readMessage(const Bytes& bytes) {
    return messageOf([&] { readWorkbook(bytes); });
}

// Texts a workbook must return unchanged: control characters including an embedded NUL (hence the
// explicit length 24), each line-ending style, leading and trailing blanks, lone and reversed
// surrogates, a surrogate pair, strings that look like or nearly look like _xHHHH_ escapes,
// noncharacters, markup characters, and texts a spreadsheet would take as a formula or a number.
const std::u16string kTricky[] = {
    u"",
    u"plain",
    std::u16string(u"nul\0one\x01 bell\x07 esc\x1B end", 24),
    u"cr\ronly",
    u"cr lf\r\nline\r\n",
    u"lf\nonly\n",
    u"tab\tkept",
    u"  leading and trailing  ",
    u"\n",
    u" ",
    u"lone high \xD800 and low \xDC00, reversed \xDC00\xD800",
    u"pair \U0001F600 and BMP \u4E2D \u00E9",
    u"_x0041_ literal, _x005F_ too, _X0041_ and _x00Z1_ not escapes",
    u"_x0041\x01 before an escape, _x12",
    u"noncharacters \xFFFE \xFFFF end",
    u"markup <b>&amp;</b> & < > \" '",
    u"=1+1",
    u"007",
};

// Builds one row per tricky text with that text in all four text columns, then two plain rows, so
// every text column is exercised. That gives 18 + 2 = 20 rows.
std::vector<Row> trickyRows() {
    std::vector<Row> rows;
    // Ids start at the largest 32-bit value and roughly halve: 4294967295, then 4294967295 / 2 + 1
    // = 2147483648, then 1073741825, and so on. Each id stays distinct and in range.
    std::uint32_t id = 4294967295u;
    for (const std::u16string& text : kTricky) {
        rows.push_back({id, text, text, text, text, RowStatus::NeedsReview});
        id = id / 2 + 1;
    }
    // Id 0 with every text empty checks that the smallest id and a row of blanks still come back
    // as a row.
    rows.push_back({0, u"", u"", u"", u"", RowStatus::Untranslated});
    // A non-ASCII translation with an empty previous source and a note, in the translated status.
    rows.push_back({7, u"source", u"Übersetzung", u"", u"note", RowStatus::Translated});
    return rows;
}

// Compares every field of each written row with the row read back. Row numbers are expected to run
// consecutively from firstRowNumber; the default 2 is the row under the header.
void expectSameRows(const std::vector<Row>& written, const std::vector<vellicord::xlsx::ReadRow>& read,
                    std::uint32_t firstRowNumber = 2) {
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t k = 0; k < written.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(read[k].row.id, written[k].id);
        EXPECT_TRUE(read[k].row.source == written[k].source);
        EXPECT_TRUE(read[k].row.translation == written[k].translation);
        EXPECT_TRUE(read[k].row.previousSource == written[k].previousSource);
        EXPECT_TRUE(read[k].row.note == written[k].note);
        EXPECT_EQ(read[k].row.status, written[k].status);
        // The k-th row written must land on sheet row firstRowNumber + k, so a skipped or
        // reordered row shows up here.
        EXPECT_EQ(read[k].rowNumber, firstRowNumber + k);
        // The reader's CR LF flag must agree with what usesCrLf reports for the written source.
        EXPECT_EQ(read[k].sourceUsesCrLf, vellicord::xlsx::usesCrLf(written[k].source));
    }
}

}  // namespace

// Entries and removed rows survive a write and a read with no warnings, and the two sheets are
// named in that order.
TEST(XlsxRoundTrip, KeepsEveryTextExactly) {
    const std::vector<Row> entries = trickyRows();
    const std::vector<Row> removed = {{9, u"gone\r\n", u"weg\r\n", u"", u"", RowStatus::Translated}};
    // A removed row whose texts end in CR LF checks that line endings are kept on the second sheet
    // too.
    const Bytes bytes = writeWorkbook(entries, removed);
    const auto book = readWorkbook(bytes);
    expectSameRows(entries, book.entries);
    expectSameRows(removed, book.removed);
    EXPECT_TRUE(book.warnings.empty());
    EXPECT_EQ(book.sheetNames, (std::vector<std::string>{"entries", "removed"}));
    // The same rows always make the same bytes.
    EXPECT_EQ(writeWorkbook(entries, removed), bytes);
}

// Writing no rows still gives a readable workbook; reading it yields empty entries and removed
// lists rather than a refusal.
TEST(XlsxRoundTrip, AnEmptyTableHasItsHeaderAndNoRows) {
    const auto book = readWorkbook(writeWorkbook({}, {}));
    EXPECT_TRUE(book.entries.empty());
    EXPECT_TRUE(book.removed.empty());
}

// 32767 UTF-16 code units is the most a cell takes. One more is refused, and the message names the
// column and the row's id.
TEST(XlsxRoundTrip, TheCellLimitIsKeptAndBeyondItRefusedWithTheId) {
    std::vector<Row> rows = {{1, std::u16string(32767, u'a'), u"", u"", u"", RowStatus::Untranslated}};
    EXPECT_EQ(readWorkbook(writeWorkbook(rows, {})).entries.at(0).row.source.size(), 32767u);
    struct Case {
        std::u16string Row::*field;
        const char* column;
    };
    // Each case names a Row text field by member pointer, together with the column name the
    // message is expected to use.
    for (const Case& c : {Case{&Row::source, "source"}, Case{&Row::translation, "translation"},
                          Case{&Row::previousSource, "previous source"}, Case{&Row::note, "note"}}) {
        // The first row is within the limit, so the refusal must name the second row's id,
        // 4000000000, which is still a valid 32-bit id.
        std::vector<Row> tooLong = {{1, u"a", u"", u"", u"", RowStatus::Untranslated},
                                    {4000000000u, u"b", u"", u"", u"", RowStatus::Untranslated}};
        // Only the field under test is made one code unit too long.
        tooLong[1].*c.field = std::u16string(32768, u'x');
        EXPECT_EQ(messageOf([&] { writeWorkbook(tooLong, {}); }),
                  std::string("The ") + c.column +
                      " of id 4000000000 has 32768 UTF-16 code units, more than the 32767 a spreadsheet cell holds: "
                      "use a PO file or the text table for this table.");
        // The removed sheet's rows are held to the same limit.
        EXPECT_NE(messageOf([&] { writeWorkbook({}, tooLong); }).find("of id 4000000000"), std::string::npos);
    }
}

// Rows beyond one sheet's capacity continue on sheets named "entries (2)" and so on, ahead of the
// removed sheet, and reading gathers them back in order.
TEST(XlsxRoundTrip, MoreRowsThanASheetHoldsContinueOnTheNextSheets) {
    // Two rows more than a sheet holds, so the second sheet gets exactly two rows.
    std::vector<Row> rows(vellicord::xlsx::kRowsPerSheet + 2);
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k].id = static_cast<std::uint32_t>(k);
    rows.back().source = u"last";
    const auto book = readWorkbook(writeWorkbook(rows, {}));
    EXPECT_EQ(book.sheetNames, (std::vector<std::string>{"entries", "entries (2)", "removed"}));
    ASSERT_EQ(book.entries.size(), rows.size());
    // The last row on the first sheet sits at 1048576, the spreadsheet's final row. With the
    // header in row 1, kRowsPerSheet is therefore 1048575.
    EXPECT_EQ(book.entries[vellicord::xlsx::kRowsPerSheet - 1].rowNumber, 1048576u);
    // Sheet indexes count from 0, so 1 is the second entries sheet.
    EXPECT_EQ(book.entries.back().sheet, 1u);
    // The second of the two overflow rows follows that sheet's own header and the first overflow
    // row, at row 3.
    EXPECT_EQ(book.entries.back().rowNumber, 3u);
    EXPECT_TRUE(book.entries.back().row.source == u"last");
}

// What other programs write: shared strings with rich text and phonetic
// runs, cells without references, a stale dimension, columns in another
// order with extra ones, numbers, booleans, formulas; in every zip layout.
TEST(XlsxReader, TakesWhatOtherProgramsWrite) {
    // Shared strings 0 to 4 are Note, Source, ID, a rich-text item and an escaped surrogate pair.
    // The rich item is two runs plus a phonetic run; the phonetic run must be dropped, and _x000D_
    // with &#10; must become CR LF.
    const std::string shared =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"5\">"
        "<si><t>Note</t></si><si><t>Source</t></si><si><t>ID</t></si>"
        "<si><r><rPr><b/></rPr><t xml:space=\"preserve\">rich </t></r><r><t>text_x000D_&#10;</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>reading</t></rPh></si>"
        "<si><t>_xD83D__xDE00_ joined</t></si></sst>";
    // The header maps A to note, B to source, C to an unknown column, D to id and E to
    // translation, with headers matched whatever their letter case. The row without r counts as
    // row 3. Row 7 is empty and row 8 fills only the unknown column, so only rows 2, 3 and 6
    // become entries. The error cell sits in the unknown column and causes no refusal.
    const std::string rows =
        "<row r=\"1\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"inlineStr\"><is><t>extra</t></is></c>"
        "<c t=\"s\"><v>2</v></c><c t=\"inlineStr\"><is><t>Translation</t></is></c></row>"
        "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>3</v></c><c r=\"D2\"><v>17</v></c><c r=\"E2\"><v>100</v></c></row>"
        "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>4</v></c><c t=\"e\"><v>#N/A</v></c><c t=\"str\"><v>18</v></c>"
        "<c t=\"b\"><v>1</v></c></row>"
        "<row r=\"6\"><c r=\"B6\" t=\"inlineStr\"><is><t>s</t></is></c><c r=\"D6\" t=\"inlineStr\"><is><t>4294967295"
        "</t></is></c><c r=\"E6\" t=\"str\"><f>A1&amp;\"x\"</f><v>cached</v></c></row>"
        "<row r=\"7\"/><row r=\"8\"><c r=\"C8\" t=\"inlineStr\"><is><t>extra only</t></is></c></row>";
    // Five combinations of the zip layout flags; the same rows must be read from each.
    for (const testing_support::ZipLayout layout :
         {testing_support::ZipLayout{true, false, false}, testing_support::ZipLayout{false, false, false},
          testing_support::ZipLayout{true, true, false}, testing_support::ZipLayout{false, true, true},
          testing_support::ZipLayout{true, false, true}}) {
        const auto book = readWorkbook(zipOf(workbookParts({{"Sheet1", sheetXml(rows)}}, shared), layout));
        // Rows 2, 3 and 6 become entries; row 7 and row 8 do not.
        ASSERT_EQ(book.entries.size(), 3u);
        EXPECT_EQ(book.entries[0].row.id, 17u);
        EXPECT_TRUE(book.entries[0].row.source == u"rich text\r\n");
        EXPECT_TRUE(book.entries[0].row.translation == u"100");
        EXPECT_TRUE(book.entries[0].sourceUsesCrLf);
        EXPECT_EQ(book.entries[0].row.status, RowStatus::Translated);
        EXPECT_EQ(book.entries[1].row.id, 18u);
        EXPECT_EQ(book.entries[1].rowNumber, 3u);
        EXPECT_TRUE(book.entries[1].row.source == u"\U0001F600 joined");
        EXPECT_TRUE(book.entries[1].row.translation == u"TRUE");
        EXPECT_TRUE(book.entries[1].row.note == u"Note");
        EXPECT_EQ(book.entries[2].row.id, 4294967295u);
        EXPECT_TRUE(book.entries[2].row.translation == u"cached");
        EXPECT_EQ(book.warnings,
                  (std::vector<std::string>{"Warning: Sheet1!E2 holds a number, taken as the text 100",
                                            "Warning: Sheet1!E3 holds a boolean, taken as the text TRUE",
                                            "Warning: Sheet1!E6 holds a formula, taken as its cached value"}));
    }
}

// Each case is a sheet the reader must refuse. The message names the cell, or describes the header
// problem.
TEST(XlsxReader, RefusesWhatItCannotTakeNamingTheCellOrTheHeader) {
    const std::string header =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>id</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>source"
        "</t></is></c><c r=\"C1\" t=\"inlineStr\"><is><t>translation</t></is></c><c r=\"D1\" t=\"inlineStr\"><is>"
        "<t>status</t></is></c></row>";
    // Cell style 1 uses built-in format 14, style 2 a custom day/month/year format, and style 3 a
    // number format whose quoted text contains "days".
    const std::string dateStyles =
        "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"[$-409]d/m/yy\"/><numFmt numFmtId=\"165\" "
        "formatCode=\"0.00&quot;days&quot;\"/></numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
        "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs></styleSheet>";
    struct Case {
        const char* name;
        std::string rows;
        std::string message;
    };
    // "custom date format" puts a cell in AA, a column outside the header, before C4. The refusal
    // must still name C4.
    const Case cases[] = {
        {"error cell", header + "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\" t=\"e\"><v>#DIV/0!</v></c></row>",
         "entries!C2 holds the error #DIV/0! instead of a text: type the text into the cell again."},
        {"date type", header + "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"C3\" t=\"d\"><v>2024-01-02</v></c></row>",
         "entries!C3 holds a date the spreadsheet made of what was typed: format the cell as Text and type the "
         "text again."},
        {"built-in date format",
         header + "<row r=\"4\"><c r=\"A4\"><v>1</v></c><c r=\"B4\" s=\"1\"><v>45000</v></c></row>",
         "entries!B4 holds a date the spreadsheet made of what was typed: format the cell as Text and type the "
         "text again."},
        {"custom date format",
         header + "<row r=\"4\"><c r=\"A4\"><v>1</v></c><c r=\"AA4\"><v>1</v></c><c r=\"C4\" s=\"2\"><v>45000</v>"
                  "</c></row>",
         "entries!C4 holds a date the spreadsheet made of what was typed: format the cell as Text and type the "
         "text again."},
        {"no id", header + "<row r=\"5\"><c r=\"C5\" t=\"inlineStr\"><is><t>x</t></is></c></row>",
         "entries!A5: the row has texts but no id; every row needs the id it was written with."},
        {"bad id", header + "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>4294967296</t></is></c></row>",
         "entries!A5: the id \"4294967296\" is not a whole number from 0 to 4294967295."},
        {"bad status",
         header + "<row r=\"6\"><c r=\"A6\"><v>1</v></c><c r=\"D6\" t=\"inlineStr\"><is><t>done</t>"
                  "</is></c></row>",
         "entries!D6: the status \"done\" is none of translated, needs review and untranslated."},
        {"no source header", "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>id</t></is></c></row>",
         "The sheet entries of the workbook has no column headed \"source\" in its header row (row 2), whose columns "
         "are \"id\": the header needs id, source and translation (or target)."},
        {"two id headers",
         "<row><c t=\"inlineStr\"><is><t>id</t></is></c><c t=\"inlineStr\"><is><t> ID</t></is></c>"
         "</row>",
         "The sheet entries of the workbook has two columns headed \"id\" and \" ID\": keep one of them."},
    };
    // The same date styles accompany every case, so the style indexes in the rows resolve as
    // listed above.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readMessage(zipOf(workbookParts({{"entries", sheetXml(c.rows)}}, {}, dateStyles))), c.message);
    }
    // A number in a cell whose format merely mentions days is no date.
    const auto book = readWorkbook(zipOf(workbookParts(
        {{"entries", sheetXml(header + "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\" s=\"3\"><v>2.5</v></c>"
                                       "</row>")}},
        {}, dateStyles)));
    // Style 3 leaves 2.5 as the text "2.5" instead of refusing it as a date.
    EXPECT_TRUE(book.entries.at(0).row.translation == u"2.5");
}

// Damaged and hostile files, each refused with a message that says what is
// wrong; none crashes, hangs or takes memory beyond the budget.
TEST(XlsxReader, RefusesDamagedAndHostileFiles) {
    // A valid workbook to damage byte by byte in the patched cases.
    const Bytes good = writeWorkbook(trickyRows(), {});
    // Finds the central directory entry of a part by scanning for its signature with the name at
    // offset 46. That is the length of the fixed header before the name in the zip format.
    const auto centralEntry = [&](const Bytes& bytes, std::string_view name) {
        // The bound keeps the 46-byte header inside the buffer. The name comparison still assumes
        // the name's bytes follow within it.
        for (std::size_t at = 0; at + 46 < bytes.size(); ++at) {
            if (bytes[at] == 0x50 && bytes[at + 1] == 0x4b && bytes[at + 2] == 1 && bytes[at + 3] == 2 &&
                std::string_view(reinterpret_cast<const char*>(&bytes[at + 46]), name.size()) == name) {
                return at;
            }
        }
        // A missing entry fails the test and returns 0. The patch then lands at the start of the
        // file, and the case's message check fails as well.
        ADD_FAILURE() << "no entry " << name;
        return std::size_t{0};
    };
    // Copies the good workbook and overwrites bytes at the given offset within the named part's
    // central entry. Each case name says which field that is.
    const auto patched = [&](std::string_view name, std::size_t field, std::vector<std::uint8_t> value) {
        Bytes bytes = good;
        std::copy(value.begin(), value.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(centralEntry(bytes, name) + field));
        return bytes;
    };
    const std::string sheet = "xl/worksheets/sheet1.xml";
    // Fifty megabytes of blanks deflate to about fifty kilobytes.
    const std::string bombSheet = sheetXml(std::string(50 << 20, ' '));
    // One hundred <c><is> pairs nest 200 elements under the row, far past the 64-deep limit; the
    // refusal is expected at byte 375.
    std::string nested = "<row r=\"1\">";
    for (int k = 0; k < 100; ++k) nested += "<c><is>";
    // Every damaged-zip message ends with this advice, so those cases append it.
    const std::string damaged = "): open it in the spreadsheet program and save it again as .xlsx.";
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    // In "declared size beyond the budget", the bytes 0,0,0,0x40 read little-endian as 1073741824.
    // The bomb sheet holds 50 << 20 = 52428800 blanks plus the 172 bytes sheetXml wraps around
    // them, which is the 52428972 expected. In "overlapping entries", offset 0 points the sheet at
    // the first local header, which belongs to [Content_Types].xml.
    const Case cases[] = {
        {"empty", {}, "The workbook is damaged (too short for a zip file" + damaged},
        {"not a zip", Bytes(100, 'x'), "The workbook is damaged (not a zip file: no central directory" + damaged},
        {"compound document", Bytes{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0},
         "The workbook is encrypted or in the older .xls format: save it as .xlsx without a password."},
        {"truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
         "The workbook is damaged (not a zip file: no central directory" + damaged},
        {"encrypted entry", patched(sheet, 8, {1, 0}),
         "The part xl/worksheets/sheet1.xml of the workbook is encrypted: save the workbook again without a password."},
        {"bzip2 entry", patched(sheet, 10, {12, 0}),
         "The part xl/worksheets/sheet1.xml of the workbook is compressed with method 12, which is not deflate: save "
         "the "
         "workbook again in a spreadsheet program."},
        {"offset past the end", patched(sheet, 42, {0xF0, 0xFF, 0xFF, 0x7F}),
         "The workbook is damaged (local header past the end of the file" + damaged},
        {"overlapping entries", patched(sheet, 42, {0, 0, 0, 0}),
         "The workbook is damaged (the entries [Content_Types].xml and xl/worksheets/sheet1.xml overlap" + damaged},
        {"declared size beyond the budget", patched(sheet, 24, {0, 0, 0, 0x40}),
         "The part xl/worksheets/sheet1.xml of the workbook would inflate to 1073741824 bytes, far more than a "
         "workbook "
         "of " +
             std::to_string(good.size()) + " bytes holds: it is a zip bomb or damaged."},
        {"more data than declared", patched(sheet, 24, {10, 0, 0, 0}),
         "The workbook is damaged (the part xl/worksheets/sheet1.xml holds more than its stated size" + damaged},
        {"bad checksum", patched(sheet, 16, {1, 2, 3, 4}),
         "The workbook is damaged (the part xl/worksheets/sheet1.xml fails its checksum" + damaged},
        {"bomb", zipOf(workbookParts({{"entries", bombSheet}})),
         "The part xl/sheets/tab1.xml of the workbook would inflate to 52428972 bytes, far more than a workbook of "},
        {"doctype", zipOf(workbookParts({{"entries", "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><worksheet/>"}})),
         "The part xl/sheets/tab1.xml of the workbook is not XML a spreadsheet program writes (a document type "
         "declaration, which is refused, at byte 0): it is damaged, or not a workbook."},
        {"undefined entity", zipOf(workbookParts({{"entries", sheetXml("<row>&a;</row>")}})),
         "The part xl/sheets/tab1.xml of the workbook is not XML a spreadsheet program writes (a reference to an "
         "entity "
         "that is not defined, at byte 153): it is damaged, or not a workbook."},
        {"deep nesting", zipOf(workbookParts({{"entries", sheetXml(nested)}})),
         "The part xl/sheets/tab1.xml of the workbook is not XML a spreadsheet program writes (elements nested more "
         "than "
         "64 deep, at byte 375): it is damaged, or not a workbook."},
        {"not closed", zipOf(workbookParts({{"entries", "<worksheet><sheetData>"}})),
         "The part xl/sheets/tab1.xml of the workbook is not XML a spreadsheet program writes (the element sheetData "
         "is "
         "not closed, at byte 22): it is damaged, or not a workbook."},
        {"no workbook", zipOf({{"a.txt", "x"}}),
         "The file is not a spreadsheet workbook (it has no package relationships): save it as .xlsx (Excel "
         "Workbook)."},
    };
    // Each damaged or hostile input is read and its refusal message checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = readMessage(c.bytes);
        // Only the expected text is compared, as a prefix. The bomb case can thus stop before the
        // workbook size, which it does not spell out.
        EXPECT_EQ(message.substr(0, c.message.size()), c.message);
    }
}
