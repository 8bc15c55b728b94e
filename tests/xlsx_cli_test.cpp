// -xlsx and -packxlsx as users meet them, and a workbook given to -po,
// -check and -chars: exact console bytes, exit codes and files. Workbooks
// are made by our own writer or by the program; what it writes is read
// back with our reader, which has tests of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/ConverterInFolder.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/XlsxParts.h"
#include "vellicord/xlsx/Workbook.h"

using namespace testing_support;
using vellicord::xlsx::ReadWorkbook;
using vellicord::xlsx::Row;
using vellicord::xlsx::RowStatus;

namespace {

// Line breaks of both kinds, a duplicate id, quotes, the table's own
// escapes, NUL and a reserved id.
const std::string kSource =
    "header\n"
    "1;Hello\n"
    "2;Line one#13#10Line two\n"
    "2;Say \"hi\" \\ bye\n"
    "1062286656;notice\n"
    "7;#35 is #0\n"
    "8;lf#10only\n";

const std::string kTranslation =
    "header\n"
    "2;Zeile eins#13#10Zeile zwei\n"
    "1;Hallo\n"
    "9;Verwaist\n"
    "2;Sag \"hallo\"\n";

class XlsxCli : public ConverterInFolder {
protected:
    void SetUp() override {
        writeText(dir.file("source.cvs"), kSource);
        writeText(dir.file("german.cvs"), kTranslation);
    }
    void expectRuns(const std::vector<std::string>& parameters) {
        const RunResult result = run(parameters);
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    ReadWorkbook readBook(const std::string& name) { return vellicord::xlsx::readWorkbook(readBytes(dir.file(name))); }
};

std::vector<std::string> ids(const std::vector<vellicord::xlsx::ReadRow>& rows) {
    std::vector<std::string> out;
    for (const auto& read : rows) out.push_back(std::to_string(read.row.id));
    return out;
}

// Whatever the translation, the workbook packs into the HUF file that the
// PO file of the same inputs packs into.
TEST_F(XlsxCli, PacksAsThePoFileOfTheSameInputs) {
    expectRuns({"-po", "source.cvs", "german.cvs", "older.po"});
    struct Case {
        std::string name;
        std::vector<std::string> inputs;
    };
    for (const Case& c : std::vector<Case>{{"template", {"source.cvs"}},
                                           {"a text table", {"source.cvs", "german.cvs"}},
                                           {"a PO file", {"source.cvs", "older.po"}}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> xlsx = {"-xlsx"}, po = {"-po"};
        for (const std::string& input : c.inputs) {
            xlsx.push_back(input);
            po.push_back(input);
        }
        xlsx.push_back("out.xlsx");
        po.push_back("out.po");
        expectRuns(xlsx);
        expectRuns(po);
        expectRuns({"-packxlsx", "out.xlsx", "from-xlsx.huf"});
        expectRuns({"-packpo", "out.po", "from-po.huf"});
        EXPECT_EQ(readBytes(dir.file("from-xlsx.huf")), readBytes(dir.file("from-po.huf")));
    }
    // A workbook of the source alone packs into the source's own table.
    expectRuns({"-xlsx", "source.cvs", "template.xlsx"});
    expectRuns({"-packxlsx", "template.xlsx", "from-xlsx.huf"});
    expectRuns({"-packtxt", "source.cvs", "from-txt.huf"});
    EXPECT_EQ(readBytes(dir.file("from-xlsx.huf")), readBytes(dir.file("from-txt.huf")));
}

TEST_F(XlsxCli, ExportAndPackSayWhatTheyDid) {
    EXPECT_EQ(run({"-xlsx", "source.cvs", "german.cvs", "out.xlsx"}).output,
              done("Exporting source.cvs...\r\nReading the translation german.cvs...", 6,
                   "3 translated, 0 needs review, 3 untranslated, 1 removed\r\n"));
    EXPECT_EQ(run({"-packxlsx", "out.xlsx", "out.huf"}).output,
              done("Packing out.xlsx...", 6, "3 translated, 0 needs review, 3 untranslated, 1 removed\r\n"));
}

// A game update: translations, notes and removed rows follow their ids; a
// changed source needs review and keeps the text the translation was made
// for; a removed row whose id returns gets its translation back.
TEST_F(XlsxCli, AnUpdateCarriesTranslationsByIdAndKeepsRemovedRows) {
    const std::vector<Row> older = {
        {1, u"Hello", u"Hallo", u"", u"greeting", RowStatus::Translated},
        {2, u"Old text", u"Alter Text", u"", u"", RowStatus::Translated},
        {3, u"Gone", u"Weg", u"", u"keep me", RowStatus::Translated},
        {5, u"Untouched", u"", u"", u"", RowStatus::Untranslated},
    };
    const std::vector<Row> removed = {{4, u"Back", u"Zur\u00FCck", u"", u"", RowStatus::Translated}};
    writeBytes(dir.file("older.xlsx"), vellicord::xlsx::writeWorkbook(older, removed));
    writeText(dir.file("new.cvs"), "header\n4;Back\n1;Hello\n2;New text\n5;Untouched\n");
    EXPECT_EQ(run({"-xlsx", "new.cvs", "older.xlsx", "new.xlsx"}).output,
              done("Exporting new.cvs...\r\nReading the translation older.xlsx...", 4,
                   "2 translated, 1 needs review, 1 untranslated, 1 removed\r\n"));
    const ReadWorkbook book = readBook("new.xlsx");
    ASSERT_EQ(ids(book.entries), (std::vector<std::string>{"4", "1", "2", "5"}));
    EXPECT_TRUE(book.entries[0].row.translation == u"Zur\u00FCck");
    EXPECT_EQ(book.entries[0].row.status, RowStatus::Translated);
    EXPECT_TRUE(book.entries[1].row.note == u"greeting");
    EXPECT_EQ(book.entries[2].row.status, RowStatus::NeedsReview);
    EXPECT_TRUE(book.entries[2].row.translation == u"Alter Text");
    EXPECT_TRUE(book.entries[2].row.previousSource == u"Old text");
    EXPECT_EQ(book.entries[3].row.status, RowStatus::Untranslated);
    ASSERT_EQ(ids(book.removed), (std::vector<std::string>{"3"}));
    EXPECT_TRUE(book.removed[0].row.note == u"keep me");

    // The row needing review packs its source.
    expectRuns({"-packxlsx", "new.xlsx", "new.huf"});
    writeText(dir.file("expected.cvs"),
              "header\n4;Zur\xC3\xBC"
              "ck\n1;Hallo\n2;New text\n5;Untouched\n");
    expectRuns({"-packtxt", "expected.cvs", "expected.huf"});
    EXPECT_EQ(readBytes(dir.file("new.huf")), readBytes(dir.file("expected.huf")));
}

// CR LF, which spreadsheet programs may turn into LF, comes back where the
// source used it, by the hidden record or, without it, by the source text.
TEST_F(XlsxCli, CrLfIsRestoredWhereTheSourceUsedIt) {
    const std::string header =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>id</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>source</t>"
        "</is></c><c r=\"C1\" t=\"inlineStr\"><is><t>translation</t></is></c></row>";
    const auto row = [](int r, const std::string& id, const std::string& source, const std::string& translation) {
        const std::string n = std::to_string(r);
        return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" + id + "</t></is></c><c r=\"B" + n +
               "\" t=\"inlineStr\"><is><t>" + source + "</t></is></c><c r=\"C" + n + "\" t=\"inlineStr\"><is><t>" +
               translation + "</t></is></c></row>";
    };
    writeBytes(dir.file("hand.xlsx"),
               zipOf(workbookParts(
                   {{"entries", sheetXml(header + row(2, "1", "a_x000D_\nb", "x\ny") + row(3, "2", "a\nb", "x\ny") +
                                         row(4, "3", "a_x000D_\nb", "x_x000D_\ny\nz"))}})));
    EXPECT_EQ(run({"-packxlsx", "hand.xlsx", "hand.huf"}).output,
              done("Packing hand.xlsx...", 3,
                   "3 translated, 0 needs review, 0 untranslated\r\n"
                   "1 text written with CR LF line breaks, as their source has them\r\n"));
    writeText(dir.file("expected.cvs"), "header\n1;x#13#10y\n2;x#10y\n3;x#13#10y#10z\n");
    expectRuns({"-packtxt", "expected.cvs", "expected.huf"});
    EXPECT_EQ(readBytes(dir.file("hand.huf")), readBytes(dir.file("expected.huf")));
}

// A lone surrogate half, which no PO file can carry, reaches a workbook
// made with a translation as it reaches one made without.
TEST_F(XlsxCli, ALoneSurrogateTravelsWithATranslation) {
    writeText(dir.file("odd.cvs"),
              "header\n1;a\xED\xA0\x80"
              "b\n2;Plain\n");
    writeText(dir.file("odd-de.cvs"), "header\n2;Schlicht\n1;x\xED\xB0\x80y\n");
    expectRuns({"-xlsx", "odd.cvs", "odd-de.cvs", "odd.xlsx"});
    const ReadWorkbook book = readBook("odd.xlsx");
    ASSERT_EQ(book.entries.size(), 2u);
    EXPECT_TRUE(book.entries[0].row.source ==
                u"a\xD800"
                u"b");
    EXPECT_TRUE(book.entries[0].row.translation ==
                u"x\xDC00"
                u"y");
    // The same entries come back as an update's translation.
    expectRuns({"-xlsx", "odd.cvs", "odd.xlsx", "again.xlsx"});
    EXPECT_TRUE(readBook("again.xlsx").entries[0].row.translation ==
                u"x\xDC00"
                u"y");
}

// A spreadsheet program saves CR LF as LF. With the source unchanged, an
// update from such a workbook keeps every row translated in every mode.
TEST_F(XlsxCli, LfForCrLfIsNoChangeOfSource) {
    writeText(dir.file("crlf.cvs"), "header\n1;one#13#10two\n");
    const std::vector<Row> saved = {{1, u"one\ntwo", u"eins\nzwei", u"", u"", RowStatus::Translated}};
    writeBytes(dir.file("saved.xlsx"), vellicord::xlsx::writeWorkbook(saved, {}));
    EXPECT_EQ(run({"-xlsx", "crlf.cvs", "saved.xlsx", "updated.xlsx"}).output,
              done("Exporting crlf.cvs...\r\nReading the translation saved.xlsx...", 1,
                   "1 translated, 0 needs review, 0 untranslated\r\n"));
    expectRuns({"-po", "crlf.cvs", "saved.xlsx", "updated.po"});
    EXPECT_EQ(readText(dir.file("updated.po")).find("fuzzy"), std::string::npos);
    const RunResult check = run({"-check", "crlf.cvs", "saved.xlsx"});
    EXPECT_EQ(check.output.find("stale"), std::string::npos) << check.output;
    expectRuns({"-packxlsx", "updated.xlsx", "updated.huf"});
    writeText(dir.file("expected.cvs"), "header\n1;eins#13#10zwei\n");
    expectRuns({"-packtxt", "expected.cvs", "expected.huf"});
    EXPECT_EQ(readBytes(dir.file("updated.huf")), readBytes(dir.file("expected.huf")));
}

// What a team added to a workbook (a column, a sheet) that an update to a
// PO or JSON file cannot carry over is named on the console, never dropped
// in silence; a new workbook keeps them and names nothing.
TEST_F(XlsxCli, AnUpdateNamesWhatItCannotCarryOver) {
    const auto cell = [](const std::string& name, const std::string& text) {
        return "<c r=\"" + name + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    };
    const std::string entries = "<row r=\"1\">" + cell("A1", "id") + cell("B1", "source") + cell("C1", "translation") +
                                cell("D1", "context") + "</row><row r=\"2\">" + cell("A2", "1") + cell("B2", "Hello") +
                                cell("C2", "Hallo") + cell("D2", "menu") + "</row>";
    writeBytes(dir.file("team.xlsx"),
               zipOf(workbookParts({{"entries", sheetXml(entries)},
                                    {"glossary", sheetXml("<row r=\"1\">" + cell("A1", "x") + "</row>")}})));
    writeText(dir.file("new.cvs"), "header\n1;Hello\n");
    const std::string warning =
        "Warning: team.xlsx: the column \"context\" of entries and the sheet \"glossary\" are not carried over to "
        "the new file; copy them across by hand\r\n";
    for (const std::vector<std::string>& parameters :
         {std::vector<std::string>{"-po", "new.cvs", "team.xlsx", "new.po"},
          std::vector<std::string>{"-json", "new.cvs", "team.xlsx", "new.json"}}) {
        SCOPED_TRACE(parameters[0]);
        const RunResult result = run(parameters);
        EXPECT_NE(result.output.find(warning), std::string::npos) << result.output;
        EXPECT_EQ(result.exitCode, 0);
    }
    EXPECT_EQ(run({"-xlsx", "new.cvs", "team.xlsx", "new.xlsx"}).output,
              done("Exporting new.cvs...\r\nReading the translation team.xlsx...", 1,
                   "1 translated, 0 needs review, 0 untranslated\r\n"));
    // Packing loses nothing by them, and says nothing of them.
    EXPECT_EQ(run({"-packxlsx", "team.xlsx", "team.huf"}).output.find("not carried over"), std::string::npos);
}

// A workbook given as the translation of -po makes the PO file that the
// PO file of the same translation makes.
TEST_F(XlsxCli, AWorkbookTranslationMakesThePoFileOfItsPoTwin) {
    expectRuns({"-xlsx", "source.cvs", "german.cvs", "older.xlsx"});
    expectRuns({"-po", "source.cvs", "german.cvs", "older.po"});
    writeText(dir.file("new.cvs"), "header\n2;Line one#13#10Line 2\n1;Hello\n9;Verwaist\n");
    expectRuns({"-po", "new.cvs", "older.xlsx", "from-xlsx.po"});
    expectRuns({"-po", "new.cvs", "older.po", "from-po.po"});
    EXPECT_EQ(readText(dir.file("from-xlsx.po")), readText(dir.file("from-po.po")));
    expectRuns({"-xlsx", "new.cvs", "older.xlsx", "from-xlsx.xlsx"});
    expectRuns({"-xlsx", "new.cvs", "older.po", "from-po.xlsx"});
    EXPECT_EQ(readBytes(dir.file("from-xlsx.xlsx")), readBytes(dir.file("from-po.xlsx")));
}

TEST_F(XlsxCli, CheckNamesTheRowAndCharsReadsTheRows) {
    writeText(dir.file("source.cvs"), "header\n1;%d apples\n2;Plain\n");
    const std::vector<Row> rows = {
        {2, u"Plain", u"Schlicht", u"", u"", RowStatus::Translated},
        {1, u"%d apples", u"\u00C4pfel", u"", u"", RowStatus::Translated},
        {1, u"%d apples", u"unchecked", u"", u"", RowStatus::NeedsReview},
    };
    writeBytes(dir.file("german.xlsx"), vellicord::xlsx::writeWorkbook(rows, {}));
    const RunResult result = run({"-check", "source.cvs", "german.xlsx"});
    EXPECT_NE(result.output.find("\r\ngerman.xlsx:3: error: id 1: "), std::string::npos) << result.output;
    // The row needing review is neither checked nor reported as an extra.
    EXPECT_EQ(result.output.find("german.xlsx:4"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("\r\nDone, 2 strings checked: 1 error, 0 warnings\r\n"
                                 "2 translated, 1 needs review, 0 untranslated\r\n"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.exitCode, 1);

    EXPECT_EQ(run({"-chars", "german.xlsx", "chars.txt"}).exitCode, 0);
    EXPECT_NE(readText(dir.file("chars.txt")).find("\xC3\x84"), std::string::npos);
}

// A workbook is never replaced by another kind of file, nor another kind
// by a workbook; nothing is written.
TEST_F(XlsxCli, TheOutputGuardKnowsWorkbooks) {
    expectRuns({"-xlsx", "source.cvs", "book.xlsx"});
    expectRuns({"-packtxt", "source.cvs", "game.huf"});
    const auto book = readBytes(dir.file("book.xlsx"));
    const auto game = readBytes(dir.file("game.huf"));
    writeBytes(dir.file("book.data"), book);
    struct Case {
        std::vector<std::string> parameters;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {{"-po", "source.cvs", "book.data"},
              "book.data holds a workbook or another zip archive; a PO template would replace it."},
             {{"-po", "source.cvs", "book.xlsx"},
              "book.xlsx is named as a workbook, which -po does not write. Nothing was written; to make a workbook: "
              "vellicord -xlsx source.cvs book.xlsx"},
             {{"-txt", "game.huf", "book.xlsx"},
              "book.xlsx holds a workbook or another zip archive; a text table would replace it."},
             {{"-xlsx", "source.cvs", "game.huf"},
              "game.huf holds a HUF file of 6 entries; a workbook would replace it."},
             {{"-packxlsx", "game.huf", "book.xlsx"},
              "\"game.huf\" is a HUF file, not a workbook; the parameters may be swapped"},
         }) {
        SCOPED_TRACE(c.parameters[0]);
        const RunResult result = run(c.parameters);
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(readBytes(dir.file("book.xlsx")), book);
        EXPECT_EQ(readBytes(dir.file("book.data")), book);
        EXPECT_EQ(readBytes(dir.file("game.huf")), game);
    }
}

TEST_F(XlsxCli, RefusalsSayWhy) {
    expectRuns({"-xlsx", "source.cvs", "book.xlsx"});
    // A character no table can pack, named by its row once the whole
    // workbook has read well.
    const std::vector<Row> unpackable{{1, u"one", u"eins", u"", u"", RowStatus::Translated},
                                      {7, u"seven", u"sieben \xFFFF", u"", u"", RowStatus::Translated}};
    writeBytes(dir.file("uffff.xlsx"), vellicord::xlsx::writeWorkbook(unpackable, {}));
    struct Case {
        std::vector<std::string> parameters;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {{"-xlsx", "book.xlsx", "german.cvs", "x.xlsx"},
              "The source is a workbook; give the game's HUF file or a text table as the source"},
             {{"-check", "book.xlsx", "german.cvs"},
              "The source must be a HUF file or a text table, and \"book.xlsx\" is a workbook; give a workbook as "
              "the translation"},
             {{"-packxlsx", "source.cvs", "x.huf"}, "\"source.cvs\" is a text table, not a workbook"},
             {{"-packtxt", "book.xlsx", "x.huf"}, "\"book.xlsx\" is a workbook, not a text table"},
             {{"-packxlsx", "uffff.xlsx", "x.huf"}, "entries row 3 (id 7): the character U+FFFF cannot be packed"},
             {{"-pack", "uffff.xlsx", "x.huf"}, "entries row 3 (id 7): the character U+FFFF cannot be packed"},
         }) {
        SCOPED_TRACE(c.parameters[0]);
        const RunResult result = run(c.parameters);
        EXPECT_NE(result.output.find("Fatal error!\r\n" + c.message), std::string::npos) << result.output;
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(std::filesystem::exists(dir.file("x.huf")));
    }
}

#ifndef _WIN32
// LibreOffice turns CR LF into LF when it opens a workbook; its save of
// ours still packs into the same HUF file.
class XlsxCliSlow : public XlsxCli {};

TEST_F(XlsxCliSlow, LibreOfficeSavePacksBackTheSame) {
    if (std::system("soffice --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
    expectRuns({"-xlsx", "source.cvs", "german.cvs", "ours.xlsx"});
    expectRuns({"-packxlsx", "ours.xlsx", "ours.huf"});
    const std::string command = "cd " + dir.path().string() + " && soffice --headless -env:UserInstallation=file://" +
                                dir.file("profile") +
                                " --convert-to 'xlsx:Calc MS Excel 2007 XML' --outdir saved ours.xlsx >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    expectRuns({"-packxlsx", "saved/ours.xlsx", "saved.huf"});
    EXPECT_EQ(readBytes(dir.file("saved.huf")), readBytes(dir.file("ours.huf")));

    // An update from LibreOffice's save with the same source changes
    // nothing: no row needs review, no PO entry is fuzzy, none is stale.
    expectRuns({"-xlsx", "source.cvs", "saved/ours.xlsx", "updated.xlsx"});
    expectRuns({"-packxlsx", "updated.xlsx", "updated.huf"});
    EXPECT_EQ(readBytes(dir.file("updated.huf")), readBytes(dir.file("ours.huf")));
    expectRuns({"-po", "source.cvs", "saved/ours.xlsx", "updated.po"});
    EXPECT_EQ(readText(dir.file("updated.po")).find("#, fuzzy"), std::string::npos);
    const RunResult check = run({"-check", "source.cvs", "saved/ours.xlsx"});
    EXPECT_EQ(check.output.find("[stale]"), std::string::npos) << check.output;
}
#endif

}  // namespace
