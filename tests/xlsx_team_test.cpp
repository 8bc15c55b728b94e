// Workbooks as teams really use them, through the built converter: a
// forgotten output name, a header left alone, a renamed column, a formula
// typed by a script, sheets in another order, a tag of very many
// attributes. Each case compares the exact console bytes, exit code and
// files; nothing a refusal concerns is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "support/ConverterInFolder.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/XlsxParts.h"
#include "vellicord/xlsx/Workbook.h"

using namespace testing_support;

namespace {

// A row of inline-string cells from column A on; an empty text leaves its
// cell out.
std::string row(int number, const std::vector<std::string>& texts) {
    const std::string n = std::to_string(number);
    std::string xml = "<row r=\"" + n + "\">";
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (texts[k].empty()) continue;
        xml += "<c r=\"" + std::string(1, static_cast<char>('A' + k)) + n + "\" t=\"inlineStr\"><is><t>" + texts[k] +
               "</t></is></c>";
    }
    return xml + "</row>";
}

const std::string kHeader = row(1, {"id", "source", "translation"});

class XlsxTeamUse : public ConverterInFolder {
protected:
    void writeBook(const std::string& name, const std::vector<std::pair<std::string, std::string>>& sheets) {
        writeBytes(dir.file(name), zipOf(workbookParts(sheets)));
    }
};

// One start tag with 160,000 distinct attributes reads in time in
// proportion to its length, not to the square of its attributes.
TEST_F(XlsxTeamUse, ATagOfVeryManyAttributesReadsQuickly) {
    std::string tag = "<row r=\"2\"";
    for (int k = 0; k < 160000; ++k) tag += " a" + std::to_string(k) + "=\"\"";
    tag +=
        "><c r=\"A2\" t=\"inlineStr\"><is><t>1</t></is></c><c r=\"B2\" t=\"inlineStr\"><is><t>Hey!</t></is></c></row>";
    writeBook("many.xlsx", {{"entries", sheetXml(kHeader + tag)}});
    RunOptions options;
    options.timeoutSeconds = 20;
    const RunResult result = run({"-packxlsx", "many.xlsx", "many.huf"}, options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.output, done("Packing many.xlsx...", 1, "0 translated, 0 needs review, 1 untranslated\r\n"));
}

// A workbook of no entry rows would leave the game without its texts: it
// is refused, and the HUF file stays as it was.
TEST_F(XlsxTeamUse, AHeaderAloneIsNotPacked) {
    writeText(dir.file("game.cvs"), "header\n1;Hello\n");
    ASSERT_EQ(run({"-packtxt", "game.cvs", "game.huf"}).exitCode, 0);
    const auto game = readBytes(dir.file("game.huf"));
    writeBook("header.xlsx", {{"entries", sheetXml(kHeader)}});
    const RunResult result = run({"-packxlsx", "header.xlsx", "game.huf"});
    EXPECT_EQ(result.output, failed("Packing header.xlsx...",
                                    "The workbook header.xlsx has no entry rows under its header, so the game would "
                                    "get a table without texts. Nothing was written: pack the workbook that -xlsx "
                                    "made, with its rows."));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readBytes(dir.file("game.huf")), game);
}

// A translation column renamed or deleted would pack every entry in the
// source language and leave -check nothing to check; "target", as
// translation tools name it, is the translation column.
TEST_F(XlsxTeamUse, AWorkbookWithoutATranslationColumnIsRefused) {
    writeText(dir.file("source.cvs"), "header\n1;Hello\n");
    writeBook("renamed.xlsx",
              {{"entries", sheetXml(row(1, {"id", "source", "Deutsch"}) + row(2, {"1", "Hello", "Hallo"}))}});
    const std::string message =
        "The sheet entries of the workbook renamed.xlsx has no column headed \"translation\" in its header row (row "
        "1), whose columns are \"id\", \"source\", \"Deutsch\": the header needs id, source and translation (or "
        "target).";
    EXPECT_EQ(run({"-packxlsx", "renamed.xlsx", "out.huf"}).output, failed("Packing renamed.xlsx...", message));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.huf")));
    const RunResult check = run({"-check", "source.cvs", "renamed.xlsx"});
    EXPECT_NE(check.output.find("Fatal error!\r\n" + message + "\r\n"), std::string::npos) << check.output;
    EXPECT_EQ(check.exitCode, 1);

    writeBook("target.xlsx",
              {{"entries", sheetXml(row(1, {"ID", "Source", " Target "}) + row(2, {"1", "Hello", "Hallo"}))}});
    ASSERT_EQ(run({"-packxlsx", "target.xlsx", "target.huf"}).exitCode, 0);
    writeText(dir.file("expected.cvs"), "header\n1;Hallo\n");
    ASSERT_EQ(run({"-packtxt", "expected.cvs", "expected.huf"}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("target.huf")), readBytes(dir.file("expected.huf")));
}

// openpyxl writes "=1+1" as a formula with no result; taking its missing
// result as empty would pack the source without a word.
TEST_F(XlsxTeamUse, AFormulaWithoutItsResultIsRefusedNamingTheCell) {
    writeBook("formula.xlsx", {{"entries", sheetXml(kHeader + "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\" "
                                                              "t=\"inlineStr\"><is><t>Hi</t></is></c><c r=\"C2\">"
                                                              "<f>1+1</f></c></row>")}});
    EXPECT_EQ(run({"-packxlsx", "formula.xlsx", "out.huf"}).output,
              failed("Packing formula.xlsx...",
                     "formula.xlsx: entries!C2 holds a formula without its result, as programs that are not "
                     "spreadsheets write them: open the workbook in a spreadsheet program and save it, which "
                     "computes the result, or type the text itself instead of a formula."));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.huf")));
}

// The entries sheets pack in the order of their numbers, whatever order
// their tabs were dragged into; cells and damage are named with the file.
TEST_F(XlsxTeamUse, SheetsPackInTheirNumbersOrderAndMessagesNameTheFile) {
    writeBook("dragged.xlsx", {{"entries (2)", sheetXml(kHeader + row(2, {"2", "Two", "Zwei"}))},
                               {"entries", sheetXml(kHeader + row(2, {"1", "One", "Eins"}))}});
    ASSERT_EQ(run({"-packxlsx", "dragged.xlsx", "dragged.huf"}).exitCode, 0);
    writeText(dir.file("expected.cvs"), "header\n1;Eins\n2;Zwei\n");
    ASSERT_EQ(run({"-packtxt", "expected.cvs", "expected.huf"}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("dragged.huf")), readBytes(dir.file("expected.huf")));

    // -check names a row on another sheet by its sheet as well.
    writeText(dir.file("source.cvs"), "header\n1;One\n2;%d apples\n");
    writeBook("checked.xlsx", {{"entries", sheetXml(kHeader + row(2, {"1", "One", "Eins"}))},
                               {"entries (2)", sheetXml(kHeader + row(2, {"2", "%d apples", "Apfel"}))}});
    const RunResult check = run({"-check", "source.cvs", "checked.xlsx"});
    EXPECT_NE(check.output.find("\r\nchecked.xlsx:entries (2):2: error: id 2: "), std::string::npos) << check.output;

    // Rows of an id alone, so that the table is long enough to pack
    // without a warning of its own.
    std::string idsAlone;
    for (int k = 3; k <= 8; ++k) idsAlone += row(k, {std::to_string(k)});
    writeBook("number.xlsx", {{"entries", sheetXml(kHeader +
                                                   "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\" "
                                                   "t=\"inlineStr\"><is><t>One</t></is></c><c r=\"C2\">"
                                                   "<v>123</v></c></row>" +
                                                   idsAlone)}});
    EXPECT_EQ(run({"-packxlsx", "number.xlsx", "number.huf"}).output,
              expectedBanner() +
                  "Packing number.xlsx...\r\n"
                  "Warning: number.xlsx: entries!C2 holds a number, taken as the text 123\r\n"
                  "\r\nDone, 7 strings processed\r\n1 translated, 0 needs review, 6 untranslated\r\n\r\n");

    writeBytes(dir.file("cut.xlsx"), [] {
        auto bytes = zipOf(workbookParts({{"entries", sheetXml(kHeader)}}));
        bytes.resize(bytes.size() / 2);
        return bytes;
    }());
    EXPECT_EQ(run({"-packxlsx", "cut.xlsx", "cut.huf"}).output,
              failed("Packing cut.xlsx...",
                     "The workbook cut.xlsx is damaged (not a zip file: no central directory): open it in the "
                     "spreadsheet program and save it again as .xlsx."));
    writeBook("broken.xlsx", {{"entries", "<worksheet><sheetData>"}});
    EXPECT_EQ(run({"-packxlsx", "broken.xlsx", "broken.huf"}).output,
              failed("Packing broken.xlsx...",
                     "The part xl/sheets/tab1.xml of the workbook broken.xlsx is not XML a spreadsheet program "
                     "writes (the element sheetData is not closed, at byte 22): it is damaged, or not a workbook."));
}

// The update with its output name forgotten would replace a workbook of
// translations with one of none: refused with the command that carries them
// over; a workbook without translations is replaced as always.
TEST_F(XlsxTeamUse, AWorkbookWithoutTranslationsNeverReplacesOneWithThem) {
    using vellicord::xlsx::Row;
    using vellicord::xlsx::RowStatus;
    writeText(dir.file("en-v2.cvs"), "header\n1;Hello\n2;World\n");
    writeBytes(dir.file("my.xlsx"),
               vellicord::xlsx::writeWorkbook(std::vector<Row>{{1, u"Hello", u"Hallo", u"", u"", RowStatus::Translated},
                                                               {2, u"World", u"", u"", u"", RowStatus::Untranslated}},
                                              std::vector<Row>{{3, u"Gone", u"Weg", u"", u"", RowStatus::Translated}}));
    const auto mine = readBytes(dir.file("my.xlsx"));
    const RunResult result = run({"-xlsx", "en-v2.cvs", "my.xlsx"});
    EXPECT_EQ(result.output, failed("Exporting en-v2.cvs...",
                                    "my.xlsx holds 2 translations; a workbook without translations would replace "
                                    "them. To carry them over to the new source, give the new file another name: "
                                    "vellicord -xlsx en-v2.cvs my.xlsx my-new.xlsx"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(readBytes(dir.file("my.xlsx")), mine);

    ASSERT_EQ(run({"-xlsx", "en-v2.cvs", "my.xlsx", "my-new.xlsx"}).exitCode, 0);
    ASSERT_EQ(run({"-xlsx", "en-v2.cvs", "empty.xlsx"}).exitCode, 0);
    EXPECT_EQ(run({"-xlsx", "en-v2.cvs", "empty.xlsx"}).exitCode, 0);
}

// A file given to a mode that does not read its kind is named with the
// mode that does, unless it is the kind the mode writes (then the names are
// most likely swapped); an output named for another kind than the mode
// writes is refused with the command that writes that kind.
TEST_F(XlsxTeamUse, MessagesNameTheModeThatReadsTheFile) {
    writeText(dir.file("source.cvs"), "header\n1;Hello\n");
    ASSERT_EQ(run({"-xlsx", "source.cvs", "book.xlsx"}).exitCode, 0);
    ASSERT_EQ(run({"-packtxt", "source.cvs", "game.huf"}).exitCode, 0);
    ASSERT_EQ(run({"-po", "source.cvs", "template.po"}).exitCode, 0);
    const std::string packxlsx = "for a workbook use -packxlsx mytranslations.xlsx translations.huf";
    struct Case {
        std::vector<std::string> parameters;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {{"-txt", "book.xlsx", "out.cvs"}, "\"book.xlsx\" is a workbook, not a HUF file; " + packxlsx},
             {{"-packtxt", "book.xlsx", "out.huf"}, "\"book.xlsx\" is a workbook, not a text table; " + packxlsx},
             {{"-packpo", "book.xlsx", "out.huf"}, "\"book.xlsx\" is a workbook, not a PO file; " + packxlsx},
             {{"-packxlsx", "source.cvs", "out.huf"},
              "\"source.cvs\" is a text table, not a workbook; for a text table use -packtxt mytranslations.cvs "
              "translations.huf"},
             {{"-packxlsx", "game.huf", "out.huf"},
              "\"game.huf\" is a HUF file, not a workbook; the parameters may be swapped (-packxlsx "
              "mytranslations.xlsx translations.huf)"},
             {{"-po", "source.cvs", "template.po", "out.xlsx"},
              "out.xlsx is named as a workbook, which -po does not write. Nothing was written; to make a workbook: "
              "vellicord -xlsx source.cvs template.po out.xlsx"},
             {{"-po", "source.cvs", "OUT.XLSX"},
              "OUT.XLSX is named as a workbook, which -po does not write. Nothing was written; to make a workbook: "
              "vellicord -xlsx source.cvs OUT.XLSX"},
             {{"-xlsx", "source.cvs", "out.po"},
              "out.po is named as a PO file, which -xlsx does not write. Nothing was written; to make a PO file: "
              "vellicord -po source.cvs out.po"},
         }) {
        SCOPED_TRACE(c.parameters[0] + " " + c.parameters[1]);
        const RunResult result = run(c.parameters);
        EXPECT_NE(result.output.find("\r\nFatal error!\r\n" + c.message + "\r\n"), std::string::npos) << result.output;
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(std::filesystem::exists(dir.file(c.parameters.back())));
    }
}

// A text table whose first line is an entry loses that entry in every mode
// that reads it, so each says so, as -packtxt does.
TEST_F(XlsxTeamUse, EveryModeWarnsOfAFirstLineThatIsAnEntry) {
    writeText(dir.file("first.cvs"), "1;Hello\n2;World\n");
    const std::string warning =
        "Warning: the first line \"1;Hello\" reads as an entry, but a text table's first line is always skipped as "
        "its header; to keep that entry, put a header line such as \"Do not remove first line\" above it\r\n";
    for (const auto& parameters : std::vector<std::vector<std::string>>{{"-packtxt", "first.cvs", "out.huf"},
                                                                        {"-po", "first.cvs", "out.po"},
                                                                        {"-po", "first.cvs", "first.cvs", "out2.po"},
                                                                        {"-xlsx", "first.cvs", "out.xlsx"},
                                                                        {"-chars", "first.cvs", "chars.txt"}}) {
        SCOPED_TRACE(parameters[0]);
        const RunResult result = run(parameters);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        const std::size_t at = result.output.find(warning);
        EXPECT_NE(at, std::string::npos) << result.output;
        // Once for each time the table is given.
        const std::size_t again = result.output.find(warning, at + 1);
        EXPECT_EQ(again != std::string::npos, parameters.size() == 4) << result.output;
    }
    const RunResult check = run({"-check", "first.cvs", "first.cvs"});
    EXPECT_NE(check.output.find("\r\nfirst.cvs:1: warning: the first line \"1;Hello\" reads as an entry, but a text "
                                "table's first line is always skipped as its header [header]\r\nfirst.cvs:1: warning"),
              std::string::npos)
        << check.output;
    EXPECT_NE(check.output.find("0 errors, 2 warnings"), std::string::npos) << check.output;
}

#ifndef _WIN32
// LibreOffice, which gives a cell or column without a style its default
// General: its save keeps the translation column Text, and what a user
// types there (007, =1+1, TRUE, 1/2) packs back as typed.
class XlsxTeamUseSlow : public XlsxTeamUse {
protected:
    void SetUp() override {
        if (std::system("soffice --version >/dev/null 2>&1") != 0 ||
            std::system("/usr/bin/python3 -c 'import uno' >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "LibreOffice or python3-uno is not installed";
        }
    }
    // Runs a Python script with these arguments, its output into script.out.
    bool python(const std::string& script, const std::string& arguments) {
        writeText(dir.file("script.py"), script);
        return std::system(("cd " + dir.path().string() + " && /usr/bin/python3 script.py " + arguments +
                            " >script.out 2>script.err")
                               .c_str()) == 0;
    }
};

TEST_F(XlsxTeamUseSlow, LibreOfficeSaveKeepsTheTranslationColumnText) {
    writeText(dir.file("source.cvs"), "header\n1;Hello\n2;World\n");
    writeText(dir.file("german.cvs"), "header\n1;Hallo\n");
    ASSERT_EQ(run({"-xlsx", "source.cvs", "german.cvs", "ours.xlsx"}).exitCode, 0);
    const std::string command = "cd " + dir.path().string() + " && soffice --headless -env:UserInstallation=file://" +
                                dir.file("profile") +
                                " --convert-to 'xlsx:Calc MS Excel 2007 XML' --outdir saved ours.xlsx >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The number format of column C and of each of its cells below the
    // header, from the saved styles.
    ASSERT_TRUE(python(R"(import sys, zipfile, re, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
styles = ET.fromstring(z.read('xl/styles.xml'))
codes = {int(f.get('numFmtId')): f.get('formatCode') for f in styles.iterfind('m:numFmts/m:numFmt', ns)}
codes.setdefault(49, '@')
def fmt(style):
    xf = styles.findall('m:cellXfs/m:xf', ns)[int(style or 0)]
    return codes.get(int(xf.get('numFmtId')), 'General')
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
for col in sheet.iterfind('m:cols/m:col', ns):
    if int(col.get('min')) <= 3 <= int(col.get('max')):
        print('column C', fmt(col.get('style')))
for c in sheet.iterfind('m:sheetData/m:row/m:c', ns):
    if c.get('r').startswith('C') and c.get('r') != 'C1':
        print(c.get('r'), fmt(c.get('s')))
)",
                       "saved/ours.xlsx"))
        << readText(dir.file("script.err"));
    EXPECT_EQ(readText(dir.file("script.out")), "column C @\nC2 @\n");
}

TEST_F(XlsxTeamUseSlow, TextsTypedInLibreOfficePackAsTyped) {
    writeText(dir.file("source.cvs"), "header\n1;a\n2;b\n3;c\n4;d\n");
    ASSERT_EQ(run({"-xlsx", "source.cvs", "typed.xlsx"}).exitCode, 0);
    ASSERT_TRUE(python(R"(# Types texts into the translation column as a user does, through Calc's
# own input parser, and saves the workbook as .xlsx.
import sys, time, subprocess, uno
from com.sun.star.beans import PropertyValue

def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p

book_path, profile, pipe = sys.argv[1], sys.argv[2], sys.argv[3]
texts = sys.argv[4:]
office = subprocess.Popen(['soffice', '--headless', '--invisible', '--norestore', '-env:UserInstallation=' + profile,
                           '--accept=pipe,name=%s;urp;' % pipe])
resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
    'com.sun.star.bridge.UnoUrlResolver', uno.getComponentContext())
for _ in range(120):
    try:
        context = resolver.resolve('uno:pipe,name=%s;urp;StarOffice.ComponentContext' % pipe)
        break
    except Exception:
        time.sleep(0.5)
desktop = context.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', context)
url = uno.systemPathToFileUrl(book_path)
doc = desktop.loadComponentFromURL(url, '_blank', 0, (prop('Hidden', True),))
sheet = doc.Sheets.getByName('entries')
controller = doc.getCurrentController()
controller.setActiveSheet(sheet)
dispatcher = context.ServiceManager.createInstanceWithContext('com.sun.star.frame.DispatchHelper', context)
frame = controller.getFrame()
# Each text entered into its cell as typing does: through the view's
# input, which applies the cell's number format.
for row, text in enumerate(texts, start=1):
    controller.select(sheet.getCellByPosition(2, row))
    dispatcher.executeDispatch(frame, '.uno:EnterString', '', 0, (prop('StringName', text),))
doc.storeToURL(url, (prop('FilterName', 'Calc MS Excel 2007 XML'),))
# The workbook is stored; how the office ends (it may crash on closing,
# headless) does not matter.
try:
    doc.close(True)
    desktop.terminate()
except Exception:
    pass
try:
    office.wait(60)
except subprocess.TimeoutExpired:
    office.kill()
)",
                       dir.file("typed.xlsx") + " file://" + dir.file("profile") + " vellicord_typing_" +
                           std::to_string(::getpid()) + " 007 =1+1 TRUE 1/2"))
        << readText(dir.file("script.err"));
    EXPECT_EQ(run({"-packxlsx", "typed.xlsx", "typed.huf"}).output,
              done("Packing typed.xlsx...", 4, "4 translated, 0 needs review, 0 untranslated\r\n"));
    writeText(dir.file("expected.cvs"), "header\n1;007\n2;=1+1\n3;TRUE\n4;1/2\n");
    ASSERT_EQ(run({"-packtxt", "expected.cvs", "expected.huf"}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("typed.huf")), readBytes(dir.file("expected.huf")));
}
#endif

}  // namespace
