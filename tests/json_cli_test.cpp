// -json as a team meets it: export, a script or a machine-translation tool
// edits the file with Python's json module (the oracle), -check reads it,
// -pack packs it, and an update carries it over to a new source; the
// output guard keeps a file of translations from a template.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/ConverterInFolder.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

using namespace testing_support;

namespace {

// CR LF, a lone surrogate half, NUL (the notice's entry), quotes and a
// repeated id.
const std::string kSource =
    "header\n"
    "1;Hello %s\n"
    "2;Line one#13#10Line two\n"
    "2;Say \"hi\"\n"
    "3;odd \xED\xA0\x80"
    " half\n";

class JsonCli : public ConverterInFolder {
protected:
    void SetUp() override {
        if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is missing";
        writeText(dir.file("en.cvs"), kSource);
    }
    void expectRuns(const std::vector<std::string>& parameters) {
        const RunResult result = run(parameters);
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    // Runs a Python script in the folder; its stdout is returned.
    std::string python(const std::string& script) {
        writeText(dir.file("script.py"), "import json, sys\n" + script);
        const std::string command = "cd '" + dir.path().string() + "' && python3 script.py > script.out";
        EXPECT_EQ(std::system(command.c_str()), 0) << script;
        return readText(dir.file("script.out"));
    }
};

TEST_F(JsonCli, PythonReadsEveryTextToTheCodeUnit) {
    expectRuns({"-json", "en.cvs", "en.json"});
    EXPECT_EQ(python("d = json.load(open('en.json', encoding='utf-8'))\n"
                     "for e in d: print(ascii((e['key'], e['original'], e['translation'], e['stage'])))\n"),
              "('1', 'Hello %s', '', 0)\n"
              "('2', 'Line one\\r\\nLine two', '', 0)\n"
              "('2 (2)', 'Say \"hi\"', '', 0)\n"
              "('3', 'odd \\ud800 half', '', 0)\n");
}

// The machine-translation road of the guide: export, translate with a
// script that rewrites the file its own way, check, pack.
TEST_F(JsonCli, ATranslatedFileChecksAndPacks) {
    expectRuns({"-json", "en.cvs", "en.json"});
    python(
        "d = json.load(open('en.json', encoding='utf-8'))\n"
        "tr = {'1': 'Hallo', '2': 'Zeile eins\\r\\nZeile zwei', '2 (2)': 'Sag \"hallo\"'}\n"
        "for e in d:\n"
        "    if e['key'] in tr: e['translation'], e['stage'] = tr[e['key']], 1\n"
        "json.dump(d, open('de.json', 'w', encoding='utf-8'), indent=2)\n");
    // (A file written as raw UTF-8 cannot hold the lone half: Python
    // refuses to, so the file keeps json's default ASCII escapes.) The lost
    // placeholder is reported at the line of its entry's "{".
    const RunResult check = run({"-check", "en.cvs", "de.json"});
    EXPECT_NE(check.output.find("\r\nde.json:2: error: id 1: "), std::string::npos) << check.output;
    EXPECT_EQ(check.exitCode, 1);

    expectRuns({"-pack", "de.json", "de.huf"});
    writeText(dir.file("expected.cvs"),
              "header\n1;Hallo\n2;Zeile eins#13#10Zeile zwei\n2;Sag \"hallo\"\n3;odd \xED\xA0\x80"
              " half\n");
    expectRuns({"-packtxt", "expected.cvs", "expected.huf"});
    EXPECT_EQ(readBytes(dir.file("de.huf")), readBytes(dir.file("expected.huf")));
}

// An update from a JSON file follows the rules of -po and -xlsx: a changed
// source needs review beside the text it was made for, a translation whose
// id left is kept as removed, and Python reads it all back.
TEST_F(JsonCli, AnUpdateCarriesTranslationsOver) {
    writeText(dir.file("old.json"),
              "[{\"key\": \"1\", \"original\": \"Hello %s\", \"translation\": \"Hallo %s\", \"stage\": 1, "
              "\"context\": \"greeting\"},\n"
              " {\"key\": \"2\", \"original\": \"Line one\\nLine two\", \"translation\": \"Zeilen\", \"stage\": 1},\n"
              " {\"key\": \"7\", \"original\": \"Gone\", \"translation\": \"Weg\", \"stage\": 3}]\n");
    writeText(dir.file("new.cvs"), "header\n1;Hello %d\n2;Line one#13#10Line two\n");
    const RunResult result = run({"-json", "new.cvs", "old.json", "new.json"});
    EXPECT_EQ(result.output, done("Exporting new.cvs...\r\nReading the translation old.json...", 2,
                                  "1 translated, 1 needs review, 0 untranslated, 1 removed\r\n"));
    EXPECT_EQ(python("for e in json.load(open('new.json', encoding='utf-8')):\n"
                     "    print(ascii((e['key'], e['translation'], e['stage'], e['context'], e.get('previous'))))\n"),
              "('1', 'Hallo %s', 2, 'greeting', 'Hello %s')\n"
              "('2', 'Zeilen', 1, '', None)\n"  // LF for CR LF is no change
              "('7', 'Weg', -1, '', None)\n");
    // The same update as a PO file.
    expectRuns({"-po", "new.cvs", "old.json", "new.po"});
    EXPECT_NE(readText(dir.file("new.po")).find("#, fuzzy\n#| msgid \"Hello %s\"\nmsgctxt \"1\""), std::string::npos);
}

TEST_F(JsonCli, TheGuardKeepsTranslationsFromATemplate) {
    expectRuns({"-json", "en.cvs", "en.cvs", "team.json"});
    const std::string team = readText(dir.file("team.json"));
    const RunResult forgotten = run({"-json", "en.cvs", "team.json"});
    EXPECT_NE(forgotten.output.find("team.json holds 4 translations; a JSON file without translations would replace "
                                    "them. To carry them over to the new source, give the new file another name: "
                                    "vellicord -json en.cvs team.json team-new.json"),
              std::string::npos)
        << forgotten.output;
    EXPECT_EQ(forgotten.exitCode, 1);
    EXPECT_EQ(readText(dir.file("team.json")), team);
    // A PO file is not written under a JSON file's name.
    const RunResult misnamed = run({"-po", "en.cvs", "x.json"});
    EXPECT_NE(misnamed.output.find("vellicord -json en.cvs x.json"), std::string::npos) << misnamed.output;
}

}  // namespace
