// The workbook as the real programs see it: openpyxl reads ours with the
// same texts, header, frozen pane and Text format; workbooks written by
// openpyxl (inline strings) and XlsxWriter (shared strings) read right;
// LibreOffice opens ours with the same texts, and its own save of ours
// reads back the same but for the CR LF that it turns into LF, which the
// hidden column restores. Slow, so in the slow label; skipped where a
// program is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"
#include "vellicord/xlsx/Workbook.h"

namespace {

using testing_support::TempDir;
using vellicord::xlsx::Row;
using vellicord::xlsx::RowStatus;

#ifdef _WIN32
bool runs(const std::string&) {
    return false;
}
#else
bool runs(const std::string& commandLine) {
    return std::system((commandLine + " >/dev/null 2>&1").c_str()) == 0;
}
#endif

// Debian's interpreter, where the python3-* packages are, before any
// other on PATH.
std::string python() {
    // Prefers /usr/bin/python3 because the python3-* modules are installed for that interpreter;
    // if it is absent, whatever python3 is first on PATH runs instead.
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Only checks that the module imports. The LibreOffice test probes with "csv", a standard module,
// to learn whether any Python runs at all.
bool havePython(const char* module) {
    return runs(python() + " -c 'import " + std::string(module) + "'");
}

// Turns each UTF-16 code unit into four lowercase hex digits, high nibble first, so the result
// matches Python's encode('utf-16-be').hex(). For example, u"A" gives "0041", and U+1F600, stored
// as a surrogate pair, gives "d83dde00". An empty text gives "".
std::string hexUnits(std::u16string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char16_t unit : text) {
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
    }
    return out;
}

// Erases only the CR of each CR LF pair, so "a\r\nb" becomes "a\nb". A lone CR or LF stays as it
// is. Each pass searches from the start again, which finds the next pair after the previous erase.
std::u16string withoutCrLf(std::u16string text) {
    for (std::size_t at; (at = text.find(u"\r\n")) != std::u16string::npos;) text.erase(at, 1);
    return text;
}

// What the oracles must see of rows: per row, its cells' UTF-16 code units
// in hex, separated by spaces.
std::string lines(const std::vector<Row>& rows, bool crLfAsLf) {
    // Indexed by the integer value of RowStatus, so this order must follow the enum's: Translated,
    // NeedsReview, Untranslated.
    const char* status[] = {"translated", "needs review", "untranslated"};
    std::string out;
    for (const Row& row : rows) {
        const auto cell = [&](const std::u16string& text) { return hexUnits(crLfAsLf ? withoutCrLf(text) : text); };
        std::u16string id, state;
        // The id and status are ASCII, so widening char by char gives the same code units Python's
        // str() would encode.
        for (char c : std::to_string(row.id)) id += static_cast<char16_t>(c);
        for (const char* c = status[static_cast<int>(row.status)]; *c; ++c) state += static_cast<char16_t>(*c);
        // Seven columns, in the order the read scripts print them. The last one stands for the
        // hidden "source line breaks" column: "CRLF" when the source uses CR LF, otherwise empty.
        // An empty column leaves the line ending in a space, as the scripts' join does too.
        out += cell(id) + " " + cell(row.source) + " " + cell(row.translation) + " " + cell(state) + " " +
               cell(row.previousSource) + " " + cell(row.note) + " " +
               hexUnits(vellicord::xlsx::usesCrLf(row.source) ? u"CRLF" : u"") + "\n";
    }
    return out;
}

// Texts that each program keeps: controls, CR, lone surrogates and the
// rest of what needs escapes are for openpyxl, which keeps the escapes as
// they are written.
std::vector<Row> sampleRows() {
    // These texts must come back as texts. They cover the largest 32-bit id, a repeated id 7,
    // leading and trailing blanks, and values that look like a formula, a number, a leading-zero
    // number or a boolean. They also include a literal "_x0041_": the read script decodes _xHHHH_
    // escapes, so that text only survives if the writer keeps it from looking like one.
    return {
        {1, u"Hello, world!", u"Hallo, Welt!", u"", u"", RowStatus::Translated},
        {4294967295u, u"two\r\nlines\r\n", u"zwei\r\nZeilen", u"one\r\nline", u"a note", RowStatus::NeedsReview},
        {7, u"  blanks  ", u"", u"", u"", RowStatus::Untranslated},
        {7, u"_x0041_ literal & <markup> \U0001F600 \u4E2D", u"=1+1", u"", u"007", RowStatus::Translated},
        {8, u"lf\nonly", u"100", u"", u"TRUE", RowStatus::Translated},
    };
}

std::vector<Row> escapedRows() {
    return {
        {2, std::u16string(u"nul\0 bell\x07 cr\r end", 18), u"lone \xD800 \xDC00", u"", u"", RowStatus::Translated},
        {3, u"\xFFFE \xFFFF", u"tab\tkept", u"", u"", RowStatus::Untranslated},
    };
}

void write(const std::string& file, const std::string& text) {
    testing_support::writeText(file, text);
}

}  // namespace

TEST(XlsxOracleSlow, OpenpyxlReadsOurWorkbook) {
    if (!havePython("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
    TempDir dir;
    std::vector<Row> rows = sampleRows();
    // The escaped rows go only into this workbook, which is read back by openpyxl.
    for (const Row& row : escapedRows()) rows.push_back(row);
    const std::vector<Row> removed = {{9, u"gone", u"weg", u"", u"", RowStatus::Translated}};
    testing_support::writeBytes(dir.file("ours.xlsx"), vellicord::xlsx::writeWorkbook(rows, removed));
    // For each sheet, the script prints its freeze pane, whether A1 is bold, the number format of
    // C2, whether column G is hidden, and whether B2 wraps. It then prints the first seven cells
    // of every data row as UTF-16BE hex, after decoding _xHHHH_ escapes. surrogatepass lets the
    // lone surrogates encode.
    write(dir.file("read.py"), R"(import re, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
def units(value):
    text = '' if value is None else str(value)
    text = re.sub('_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m.group(1), 16)), text)
    return text.encode('utf-16-be', 'surrogatepass').hex()
out = open(sys.argv[2], 'w')
out.write('|'.join(book.sheetnames) + '\n')
for sheet in book.worksheets:
    out.write('%s frozen=%s bold=%s format=%s hidden=%s wrap=%s\n' % (sheet.title, sheet.freeze_panes,
        sheet['A1'].font.b, sheet['C2'].number_format, sheet.column_dimensions['G'].hidden,
        sheet['B2'].alignment.wrap_text))
    out.write('|'.join(str(c.value) for c in sheet[1]) + '\n')
    for row in sheet.iter_rows(min_row=2, max_col=7):
        out.write(' '.join(units(c.value) for c in row) + '\n')
)");
    ASSERT_TRUE(runs(python() + " " + dir.file("read.py") + " " + dir.file("ours.xlsx") + " " + dir.file("out.txt")));
    const std::string header = "id|source|translation|status|previous source|note|source line breaks\n";
    // "@" is the Text number format, and a freeze at A2 keeps the header row in view. Both sheets
    // must carry the same layout.
    EXPECT_EQ(testing_support::readText(dir.file("out.txt")),
              "entries|removed\n"
              "entries frozen=A2 bold=True format=@ hidden=True wrap=True\n" +
                  header + lines(rows, false) + "removed frozen=A2 bold=True format=@ hidden=True wrap=True\n" +
                  header + lines(removed, false));
}

TEST(XlsxOracleSlow, ReadsWorkbooksOfOpenpyxlAndXlsxWriter) {
    if (!havePython("openpyxl") || !havePython("xlsxwriter")) GTEST_SKIP() << "python3-openpyxl or -xlsxwriter missing";
    TempDir dir;
    // Columns in another order with an extra one; a number, a boolean and
    // a formula where texts belong; a text with markup and a line break.
    write(dir.file("write.py"), R"(import sys, datetime, openpyxl, xlsxwriter
rows = [['note', 'Translation', 'extra', 'Source', 'ID'],
        ['n', 'Hallo & <Welt>', 'x', 'Hello\nworld', 5],
        [None, 100, None, 'number', '6'],
        [None, True, None, 'boolean', 7]]
book = openpyxl.Workbook()
sheet = book.active
sheet.title = 'entries'
for row in rows:
    sheet.append(row)
sheet['B5'] = 'f'
sheet['D5'] = 'formula'
sheet['E5'] = 8
book.save(sys.argv[1])
book = openpyxl.Workbook()
sheet = book.active
sheet.title = 'entries'
sheet.append(['id', 'source', 'translation'])
sheet.append([1, 'formula', '=1+1'])
book.save(sys.argv[4])
book = xlsxwriter.Workbook(sys.argv[2])
sheet = book.add_worksheet('entries')
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        if value is not None:
            sheet.write(r, c, value)
bold = book.add_format({'bold': True})
sheet.write_rich_string(5, 3, 'rich ', bold, 'text')
sheet.write_formula(5, 1, '=1+1', None, 2)
sheet.write_number(5, 4, 9)
book.close()
book = xlsxwriter.Workbook(sys.argv[3])
sheet = book.add_worksheet('entries')
sheet.write_row(0, 0, ['id', 'source', 'translation'])
sheet.write_row(1, 0, [1, 'date'])
sheet.write_datetime(1, 2, datetime.datetime(2024, 1, 2), book.add_format({'num_format': 'yyyy-mm-dd'}))
book.close()
)");
    // The four paths become sys.argv[1] to sys.argv[4] in this order, which matches the script's
    // use of them.
    ASSERT_TRUE(runs(python() + " " + dir.file("write.py") + " " + dir.file("openpyxl.xlsx") + " " +
                     dir.file("xlsxwriter.xlsx") + " " + dir.file("date.xlsx") + " " + dir.file("formula.xlsx")));
    // In both books the headers differ in case and order from ours and include an unknown column,
    // yet the fields must still be found by name. xlsxwriter's book leaves its fifth row empty.
    // That row yields no entry, so its fourth entry is row 6 with id 9, where openpyxl's is row 5
    // with id 8.
    for (const char* name : {"openpyxl.xlsx", "xlsxwriter.xlsx"}) {
        SCOPED_TRACE(name);
        const auto book = vellicord::xlsx::readWorkbook(testing_support::readBytes(dir.file(name)));
        ASSERT_EQ(book.entries.size(), 4u);
        // Id 5 is stored as a number and id 6 as the text '6'; both must read as ids.
        EXPECT_EQ(book.entries[0].row.id, 5u);
        EXPECT_TRUE(book.entries[0].row.source == u"Hello\nworld");
        EXPECT_TRUE(book.entries[0].row.translation == u"Hallo & <Welt>");
        EXPECT_TRUE(book.entries[0].row.note == u"n");
        EXPECT_EQ(book.entries[1].row.id, 6u);
        EXPECT_TRUE(book.entries[1].row.translation == u"100");
        EXPECT_TRUE(book.entries[2].row.translation == u"TRUE");
        EXPECT_EQ(book.entries[3].row.id, std::string(name) == "openpyxl.xlsx" ? 8u : 9u);
        // openpyxl's workbook has no formula: it writes none with its result.
        EXPECT_EQ(book.warnings.size(), std::string(name) == "openpyxl.xlsx" ? 2u : 3u);
        // The warnings name the sheet and cell, and say what the value was taken as. They are
        // checked in order.
        EXPECT_EQ(book.warnings.at(0), "Warning: entries!B3 holds a number, taken as the text 100");
        EXPECT_EQ(book.warnings.at(1), "Warning: entries!B4 holds a boolean, taken as the text TRUE");
    }
    const auto xlsxwriter = vellicord::xlsx::readWorkbook(testing_support::readBytes(dir.file("xlsxwriter.xlsx")));
    // The runs of a rich string are joined into one text. A formula that carries its cached result
    // is read as that result.
    EXPECT_TRUE(xlsxwriter.entries[3].row.source == u"rich text");
    EXPECT_TRUE(xlsxwriter.entries[3].row.translation == u"2");
    // A formula with no stored result is an error. Only the message prefix is fixed here, not the
    // rest of it.
    try {
        vellicord::xlsx::readWorkbook(testing_support::readBytes(dir.file("formula.xlsx")));
        ADD_FAILURE() << "a formula without its result was read";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()).substr(0, 49), "entries!C2 holds a formula without its result, as");
    }
    try {
        // A cell with a date format is refused, not read as its serial number.
        vellicord::xlsx::readWorkbook(testing_support::readBytes(dir.file("date.xlsx")));
        ADD_FAILURE() << "a date was read";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()).substr(0, 22), "entries!C2 holds a dat");
    }
}

TEST(XlsxOracleSlow, LibreOfficeOpensOursAndItsSaveReadsBack) {
    if (!runs("soffice --version")) GTEST_SKIP() << "LibreOffice is not installed";
    if (!havePython("csv")) GTEST_SKIP() << "python3 is not installed";
    TempDir dir;
    std::vector<Row> rows = sampleRows();
    testing_support::writeBytes(dir.file("ours.xlsx"), vellicord::xlsx::writeWorkbook(rows, {}));
    // A private profile, so that no other run's settings (or lock) count.
    const std::string office =
        "soffice --headless -env:UserInstallation=file://" + dir.file("profile") + " --convert-to ";
    // Both conversions read ours.xlsx and write into out/, keeping the base name: out/ours.csv and
    // out/ours.xlsx.
    const std::string outdir = " --outdir " + dir.file("out") + " " + dir.file("ours.xlsx");
    // The script below reads this output as comma-separated UTF-8, so the filter options must
    // produce exactly that.
    ASSERT_TRUE(runs(office + "'csv:Text - txt - csv (StarCalc):44,34,76,1'" + outdir));
    ASSERT_TRUE(runs(office + "'xlsx:Calc MS Excel 2007 XML'" + outdir));
    // The header line is skipped. Each row is padded or cut to exactly seven fields, so it lines
    // up with lines() whatever number of fields the CSV row holds.
    write(dir.file("read_csv.py"), R"(import csv, sys
out = open(sys.argv[2], 'w')
for row in list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))[1:]:
    row = (row + [''] * 7)[:7]
    out.write(' '.join(c.encode('utf-16-be', 'surrogatepass').hex() for c in row) + '\n')
)");
    ASSERT_TRUE(
        runs(python() + " " + dir.file("read_csv.py") + " " + dir.file("out/ours.csv") + " " + dir.file("csv.txt")));
    // The CSV turns each CR LF into LF. The seventh column still shows "CRLF" for the row whose
    // source used it, because lines() derives it from the source as written.
    EXPECT_EQ(testing_support::readText(dir.file("csv.txt")), lines(rows, true));

    // This time LibreOffice's own xlsx save of our workbook is read back with our reader.
    const auto saved = vellicord::xlsx::readWorkbook(testing_support::readBytes(dir.file("out/ours.xlsx")));
    ASSERT_EQ(saved.entries.size(), rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(saved.entries[k].row.id, rows[k].id);
        // Only the CR of CR LF may be lost. The note is compared unchanged because no sample note
        // contains CR LF.
        EXPECT_TRUE(saved.entries[k].row.source == withoutCrLf(rows[k].source));
        EXPECT_TRUE(saved.entries[k].row.translation == withoutCrLf(rows[k].translation));
        EXPECT_TRUE(saved.entries[k].row.previousSource == withoutCrLf(rows[k].previousSource));
        EXPECT_TRUE(saved.entries[k].row.note == rows[k].note);
        EXPECT_EQ(saved.entries[k].row.status, rows[k].status);
        // The record of CR LF sources survives the save.
        EXPECT_EQ(saved.entries[k].sourceUsesCrLf, vellicord::xlsx::usesCrLf(rows[k].source));
    }
}
