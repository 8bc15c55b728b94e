// What a team adds to a workbook, through an update by the built
// converter: its own columns follow their ids (to "removed" and back), its
// own sheets are copied by value, and what a new workbook cannot keep of
// them (formulas, formatting, objects) is named, exactly, on the console.
// Workbooks are laid out by hand here; the slow suite has openpyxl and
// LibreOffice make and read them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ConverterInFolder.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/XlsxParts.h"
#include "vellicord/xlsx/Workbook.h"
#include "vellicord/xlsx/ZipReader.h"

using namespace testing_support;
using vellicord::model::SideCell;
using vellicord::model::SideTable;
using vellicord::xlsx::Extras;
using vellicord::xlsx::ReadRow;
using vellicord::xlsx::ReadWorkbook;

namespace {

std::string text(const std::string& cell, const std::string& value) {
    return "<c r=\"" + cell + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + value + "</t></is></c>";
}

std::string row(int number, const std::string& cells) {
    return "<row r=\"" + std::to_string(number) + "\">" + cells + "</row>";
}

// Our header with a team's "context" in column D.
const std::string kHeader =
    row(1, text("A1", "id") + text("B1", "source") + text("C1", "translation") + text("D1", "context"));
const std::string kHello = row(2, text("A2", "1") + text("B2", "Hello") + text("C2", "Hallo"));

// "4: 0=dialog" for each row: its id and its values of the team's
// columns, by the column's index.
std::string extrasOf(const ReadWorkbook& book, const std::vector<ReadRow>& rows) {
    std::string out;
    for (const ReadRow& read : rows) {
        out += std::to_string(read.row.id) + ":";
        for (const auto& value : book.extrasOf(read)) {
            out += " " + std::to_string(value.field) + "=" + std::string(value.text.begin(), value.text.end());
        }
        out += "\n";
    }
    return out;
}

// "A1 text term" for each cell, one a line.
std::string cellsOf(const SideTable& table) {
    static constexpr const char* kKinds[] = {"text", "number", "boolean"};
    std::string out;
    for (const SideCell& cell : table.cells) {
        const std::u16string_view value = table.valueOf(cell);
        out += std::string(1, static_cast<char>('A' + cell.column)) + std::to_string(cell.row + 1) + " " +
               kKinds[static_cast<int>(cell.kind)] + " " + std::string(value.begin(), value.end()) + "\n";
    }
    return out;
}

class XlsxExtras : public ConverterInFolder {
protected:
    void writeBook(const std::string& name, const std::vector<std::pair<std::string, std::string>>& sheets,
                   const std::string& shared = {}, const std::string& styles = {}) {
        writeBytes(dir.file(name), zipOf(workbookParts(sheets, shared, styles)));
    }
    ReadWorkbook readBook(const std::string& name) {
        return vellicord::xlsx::readWorkbook(readBytes(dir.file(name)), {}, Extras::Keep);
    }
    std::string part(const std::string& book, const std::string& name) {
        const auto bytes = readBytes(dir.file(book));
        return std::string(vellicord::xlsx::ZipReader(bytes).read(name).text());
    }
    // The warning of an update to a workbook that loses what, a list of
    // many things or one.
    static std::string lost(const std::string& what, bool many) {
        return "Warning: team.xlsx: " + what + (many ? " are" : " is") + " not carried over to the new file; copy " +
               (many ? "them" : "it") + " across by hand\r\n";
    }
};

// A game update: the team's columns follow their ids (a removed id keeps
// its values on "removed", a returning one gets them back), after ours and
// in their order, found by their headers on every sheet; its sheets follow
// ours by value, in their order. Nothing
// is lost, so nothing is named, and a second update changes no byte.
TEST_F(XlsxExtras, AnUpdateKeepsTheTeamsColumnsAndSheets) {
    const std::string header = row(1, text("A1", "id") + text("B1", "source") + text("C1", "translation") +
                                          text("D1", "status") + text("H1", "context") + text("J1", "comment by QA"));
    const std::string entries =
        header +
        row(2, text("A2", "1") + text("B2", "Hello") + text("C2", "Hallo") + text("H2", "menu") + text("J2", "ok")) +
        row(3, text("A3", "2") + text("B3", "Old text") + text("C3", "Alter Text") + text("H3", "title")) +
        row(4, text("A4", "3") + text("B4", "Gone") + text("C4", "Weg") + text("H4", "intro")) +
        row(5, text("A5", "5") + text("B5", "Untouched") + "<c r=\"H5\"><v>42</v></c>");
    // The same columns in another order on "removed".
    const std::string removed = row(1, text("A1", "id") + text("B1", "source") + text("C1", "translation") +
                                           text("D1", "comment by QA") + text("E1", "context")) +
                                row(2, text("A2", "4") + text("B2", "Back") + text("C2", "Zur\u00FCck") +
                                           text("D2", "checked") + text("E2", "dialog"));
    const std::string glossary = row(1, "<c r=\"A1\" t=\"s\"><v>0</v></c>" + text("B1", "Begriff")) +
                                 row(2, "<c r=\"A2\"><v>3.5</v></c><c r=\"B2\" t=\"b\"><v>1</v></c>") +
                                 row(4, text("C4", "  spaced") + text("D4", "007"));
    writeBook("old.xlsx",
              {{"glossary", sheetXml(glossary)},
               {"entries", sheetXml(entries)},
               {"notes", sheetXml(row(1, text("A1", "x")))},
               {"removed", sheetXml(removed)}},
              "<sst><si><t>term</t></si></sst>");
    writeText(dir.file("new.cvs"), "header\n4;Back\n1;Hello\n2;New text\n5;Untouched\n");
    const std::string expected = done("Exporting new.cvs...\r\nReading the translation old.xlsx...", 4,
                                      "2 translated, 1 needs review, 1 untranslated, 1 removed\r\n");
    EXPECT_EQ(run({"-xlsx", "new.cvs", "old.xlsx", "new.xlsx"}).output, expected);

    const ReadWorkbook book = readBook("new.xlsx");
    EXPECT_TRUE(book.extraColumns == (std::vector<std::u16string>{u"context", u"comment by QA"}));
    EXPECT_EQ(extrasOf(book, book.entries), "4: 0=dialog 1=checked\n1: 0=menu 1=ok\n2: 0=title\n5: 0=42\n");
    EXPECT_EQ(extrasOf(book, book.removed), "3: 0=intro\n");
    EXPECT_TRUE(book.notKept.empty());
    ASSERT_EQ(book.extraSheets.size(), 2u);
    EXPECT_EQ(book.extraSheets[0].name, "glossary");
    EXPECT_EQ(cellsOf(book.extraSheets[0]),
              "A1 text term\nB1 text Begriff\nA2 number 3.5\nB2 boolean 1\nC4 text   spaced\nD4 text 007\n");
    EXPECT_EQ(book.extraSheets[1].name, "notes");
    // The team's columns after the hidden one, Text as ours, in the header
    // and on every sheet of entries; the sheets after ours.
    const std::string sheet = part("new.xlsx", "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<dimension ref=\"A1:I5\"/>"), std::string::npos);
    EXPECT_NE(sheet.find("<col min=\"8\" max=\"9\" width=\"30\" style=\"2\" customWidth=\"1\"/></cols>"),
              std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"G1\" s=\"1\" t=\"inlineStr\"><is><t>source line breaks</t></is></c><c r=\"H1\" "
                         "s=\"1\" t=\"inlineStr\"><is><t>context</t></is></c><c r=\"I1\" s=\"1\" t=\"inlineStr\"><is>"
                         "<t>comment by QA</t></is></c></row>"),
              std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"H3\" s=\"2\" t=\"inlineStr\"><is><t>menu</t></is></c><c r=\"I3\" s=\"2\" "
                         "t=\"inlineStr\"><is><t>ok</t></is></c></row>"),
              std::string::npos);
    EXPECT_NE(part("new.xlsx", "xl/worksheets/sheet2.xml").find("<t>comment by QA</t>"), std::string::npos);
    const std::string workbook = part("new.xlsx", "xl/workbook.xml");
    EXPECT_NE(workbook.find("<sheets><sheet name=\"entries\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"removed\" "
                            "sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"glossary\" sheetId=\"3\" r:id=\"rId3\"/>"
                            "<sheet name=\"notes\" sheetId=\"4\" r:id=\"rId4\"/></sheets>"),
              std::string::npos);

    ASSERT_EQ(run({"-xlsx", "new.cvs", "new.xlsx", "again.xlsx"}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("again.xlsx")), readBytes(dir.file("new.xlsx")));
    // Packing takes the entries alone, and says nothing of the rest.
    EXPECT_EQ(run({"-packxlsx", "new.xlsx", "new.huf"}).output,
              done("Packing new.xlsx...", 4, "2 translated, 1 needs review, 1 untranslated, 1 removed\r\n"));
}

// What even a new workbook loses is named, once for each kind and place;
// what LibreOffice writes of an untouched sheet (style 0, row heights and
// column widths that are not its own, a boolean as the formula TRUE())
// loses nothing.
TEST_F(XlsxExtras, WhatANewWorkbookCannotKeepIsNamed) {
    writeText(dir.file("new.cvs"), "header\n1;Hello\n");
    // A date style (numFmtId 14) as style 1.
    const std::string styles = "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> sheets;
        std::string warning;
    };
    const auto withGlossary = [&](const std::string& xml) {
        return std::vector<std::pair<std::string, std::string>>{{"entries", sheetXml(kHeader + kHello)},
                                                                {"glossary", xml}};
    };
    const auto withEntries = [&](const std::string& rows) {
        return std::vector<std::pair<std::string, std::string>>{{"entries", sheetXml(kHeader + kHello + rows)}};
    };
    for (const Case& c : std::vector<Case>{
             {"a formula and its value", withGlossary(sheetXml(row(1, "<c r=\"A1\"><f>1+1</f><v>2</v></c>"))),
              lost("every formula of the sheet \"glossary\" (its value is carried over where the file holds one)",
                   false)},
             {"a style, merged cells, links and comments",
              withGlossary("<worksheet><sheetData>" + row(1, "<c r=\"A1\" s=\"1\"><v>1</v></c>") +
                           "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells><hyperlinks>"
                           "</hyperlinks><legacyDrawing r:id=\"rId1\" xmlns:r=\"urn:r\"/></worksheet>"),
              lost("the formatting of the sheet \"glossary\" and what the sheet \"glossary\" holds beside its cells "
                   "(links and comments)",
                   true)},
             {"what LibreOffice writes of an untouched sheet",
              withGlossary("<worksheet><cols><col collapsed=\"false\" customWidth=\"false\" hidden=\"false\" "
                           "max=\"1024\" min=\"1\" style=\"0\" width=\"11.52\"/></cols><sheetData><row r=\"1\" "
                           "customFormat=\"false\" ht=\"12.8\" hidden=\"false\" customHeight=\"false\"><c r=\"A1\" "
                           "s=\"0\" t=\"n\"><v>1</v></c><c r=\"B1\" s=\"0\" t=\"b\"><f aca=\"false\">TRUE()</f>"
                           "<v>1</v></c></row></sheetData></worksheet>"),
              ""},
             {"a formula in a team's column",
              withEntries(row(3, text("A3", "2") + "<c r=\"D3\" t=\"str\"><f>\"a\"</f><v>a</v></c>")),
              lost("every formula in the column \"context\" of entries (its value is carried over where the file holds "
                   "one)",
                   false)},
             {"a date in a team's column",
              withEntries(row(3, text("A3", "2") + "<c r=\"D3\" s=\"1\"><v>45000</v></c>")),
              lost("the date format of the column \"context\" of entries (its dates are carried over as numbers)",
                   false)},
             {"a value under no header", withEntries(row(3, text("A3", "2") + text("F3", "loose"))),
              lost("the column F of entries (it has no header)", false)},
             {"a value on a row without an id", withEntries(row(3, text("D3", "total"))),
              lost("the column \"context\" of entries on rows without an id", false)},
             {"a sheet named as ours but for case",
              {{"entries", sheetXml(kHeader + kHello)}, {"Removed", sheetXml(row(1, text("A1", "x")))}},
              lost("the name of the sheet \"Removed\" (it is \"Removed (kept)\" in the new file)", false)},
         }) {
        SCOPED_TRACE(c.name);
        writeBook("team.xlsx", c.sheets, {}, styles);
        const std::string progress = "Exporting new.cvs...\r\nReading the translation team.xlsx...\r\n" + c.warning;
        EXPECT_EQ(run({"-xlsx", "new.cvs", "team.xlsx", "new.xlsx"}).output,
                  done(progress.substr(0, progress.size() - 2), 1, "1 translated, 0 needs review, 0 untranslated\r\n"));
    }
    // The renamed sheet is there under its new name.
    EXPECT_NE(part("new.xlsx", "xl/workbook.xml").find("<sheet name=\"Removed (kept)\" sheetId=\"3\""),
              std::string::npos);
}

// A team's sheet beyond what a sheet holds is refused, not cut: a cell
// longer than a cell holds names the cell, a row beyond the last row is
// damage; nothing is written.
TEST_F(XlsxExtras, ATeamsSheetBeyondASheetsLimitsIsRefused) {
    writeText(dir.file("new.cvs"), "header\n1;Hello\n");
    writeBook("team.xlsx", {{"entries", sheetXml(kHeader + kHello)},
                            {"glossary", sheetXml(row(3, text("B3", std::string(40000, 'a'))))}});
    EXPECT_EQ(run({"-xlsx", "new.cvs", "team.xlsx", "new.xlsx"}).output,
              failed("Exporting new.cvs...\r\nReading the translation team.xlsx...",
                     "The cell B3 of the sheet \"glossary\" has 40000 UTF-16 code units, more than the 32767 a "
                     "spreadsheet cell holds: shorten it in the earlier workbook."));
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.xlsx")));
    // A PO file has no such limit, and keeps no sheets.
    EXPECT_EQ(run({"-po", "new.cvs", "team.xlsx", "new.po"}).exitCode, 0);

    writeBook("team.xlsx",
              {{"entries", sheetXml(kHeader + kHello)}, {"glossary", sheetXml(row(1048577, text("A1048577", "x")))}});
    const RunResult result = run({"-xlsx", "new.cvs", "team.xlsx", "new.xlsx"});
    EXPECT_NE(result.output.find("\r\nFatal error!\r\nThe part xl/sheets/tab1.xml of the workbook team.xlsx is not "
                                 "XML a spreadsheet program writes (a row beyond the last row, at byte "),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.xlsx")));
}

#ifndef _WIN32
// The team's work as the real programs do it: openpyxl adds a column and a
// glossary to a workbook of ours, LibreOffice saves it in its own way, and
// openpyxl reads the updated workbook back.
class XlsxExtrasSlow : public XlsxExtras {
protected:
    void SetUp() override {
        if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "python3-openpyxl is not installed";
        }
        // Ids 1 to 4 translated; 4 left the game in the last update, so it
        // waits on "removed"; the next update drops 3 and brings 4 back.
        writeText(dir.file("v0.cvs"), "header\n1;Hello\n2;World\n3;Gone soon\n4;Back again\n");
        writeText(dir.file("german.cvs"), "header\n1;Hallo\n2;Welt\n3;Bald weg\n4;Wieder da\n");
        writeText(dir.file("v1.cvs"), "header\n1;Hello\n2;World\n3;Gone soon\n");
        writeText(dir.file("v2.cvs"), "header\n1;Hello\n2;World\n4;Back again\n5;New\n");
        ASSERT_EQ(run({"-xlsx", "v0.cvs", "german.cvs", "v0.xlsx"}).exitCode, 0);
        ASSERT_EQ(run({"-xlsx", "v1.cvs", "v0.xlsx", "old.xlsx"}).exitCode, 0);
        ASSERT_TRUE(python(R"(import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
entries, removed = book['entries'], book['removed']
entries['H1'], entries['H2'], entries['H4'] = 'context', 'menu', 'intro'
removed['H1'], removed['H2'] = 'context', 'dialog'
glossary = book.create_sheet('glossary')
glossary['A1'], glossary['B1'], glossary['A2'], glossary['B2'], glossary['A3'] = 'term', 'Begriff', 3.5, True, '007'
book.save(sys.argv[2])
)",
                           "old.xlsx team.xlsx"))
            << readText(dir.file("script.err"));
    }
    // Runs a Python script with these arguments in the folder, its output
    // into script.out.
    bool python(const std::string& script, const std::string& arguments) {
        writeText(dir.file("script.py"), script);
        return std::system(("cd " + dir.path().string() + " && /usr/bin/python3 script.py " + arguments +
                            " >script.out 2>script.err")
                               .c_str()) == 0;
    }
    // What openpyxl reads of a workbook: its sheets, each entries sheet's
    // header with the format of the column "context", the ids and their
    // contexts with the cells' format, and the glossary's cells with their
    // types.
    std::string openpyxlReads(const std::string& book) {
        EXPECT_TRUE(python(R"(import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
print('|'.join(book.sheetnames))
for name in ('entries', 'removed'):
    sheet = book[name]
    print('|'.join(str(c.value) for c in sheet[1]), sheet.column_dimensions['H'].number_format)
    for row in sheet.iter_rows(min_row=2):
        print(row[0].value, row[7].value, row[7].number_format if row[7].value else '')
for row in book['glossary'].iter_rows():
    for c in row:
        if c.value is not None:
            print(c.coordinate, type(c.value).__name__, c.value)
)",
                           book))
            << readText(dir.file("script.err"));
        return readText(dir.file("script.out"));
    }

    static constexpr const char* kUpdated =
        "entries|removed|glossary\n"
        "id|source|translation|status|previous source|note|source line breaks|context @\n"
        "1 menu @\n2 None \n4 dialog @\n5 None \n"
        "id|source|translation|status|previous source|note|source line breaks|context @\n"
        "3 intro @\n"
        "A1 str term\nB1 str Begriff\nA2 float 3.5\nB2 bool True\nA3 str 007\n";
};

// The column follows its ids, to "removed" and back, after ours and as
// Text; the glossary is copied cell by cell; nothing is lost, so nothing is
// named. Formatting and a formula added to the glossary are named; a PO or
// JSON file names the column and the sheet, which it cannot carry.
TEST_F(XlsxExtrasSlow, OpenpyxlsColumnAndSheetSurviveAnUpdate) {
    EXPECT_EQ(run({"-xlsx", "v2.cvs", "team.xlsx", "new.xlsx"}).output,
              done("Exporting v2.cvs...\r\nReading the translation team.xlsx...", 4,
                   "3 translated, 0 needs review, 1 untranslated, 1 removed\r\n"));
    EXPECT_EQ(openpyxlReads("new.xlsx"), kUpdated);

    ASSERT_TRUE(python(R"(import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
book['glossary']['B1'].font = openpyxl.styles.Font(bold=True)
book['glossary']['A4'] = '=A2*2'
book.save(sys.argv[2])
)",
                       "team.xlsx lost.xlsx"))
        << readText(dir.file("script.err"));
    const RunResult lost = run({"-xlsx", "v2.cvs", "lost.xlsx", "lost-new.xlsx"});
    EXPECT_NE(lost.output.find("\r\nWarning: lost.xlsx: every formula of the sheet \"glossary\" (its value is carried "
                               "over where the file holds one) and the formatting of the sheet \"glossary\" are not "
                               "carried over to the new file; copy them across by hand\r\n"),
              std::string::npos)
        << lost.output;

    for (const char* output : {"new.po", "new.json"}) {
        SCOPED_TRACE(output);
        const RunResult result =
            run({std::string(output) == "new.po" ? "-po" : "-json", "v2.cvs", "team.xlsx", output});
        EXPECT_NE(result.output.find("\r\nWarning: team.xlsx: the column \"context\" of entries, the column "
                                     "\"context\" of removed and the sheet \"glossary\" are not carried over to the "
                                     "new file; copy them across by hand\r\n"),
                  std::string::npos)
            << result.output;
    }
}

// LibreOffice's save of the team's workbook (shared strings, its own
// styles, a boolean as the formula TRUE()) updates as openpyxl's does.
TEST_F(XlsxExtrasSlow, LibreOfficesSaveSurvivesAnUpdate) {
    if (std::system("soffice --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string command = "cd " + dir.path().string() + " && soffice --headless -env:UserInstallation=file://" +
                                dir.file("profile") +
                                " --convert-to 'xlsx:Calc MS Excel 2007 XML' --outdir saved team.xlsx >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(run({"-xlsx", "v2.cvs", "saved/team.xlsx", "new.xlsx"}).output,
              done("Exporting v2.cvs...\r\nReading the translation team.xlsx...", 4,
                   "3 translated, 0 needs review, 1 untranslated, 1 removed\r\n"));
    EXPECT_EQ(openpyxlReads("new.xlsx"), kUpdated);
}
#endif

}  // namespace
