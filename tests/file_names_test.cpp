// Files and folders named as translators name them, in any script: every
// mode reads and writes them, through every place a name goes (the input,
// the output, the temporary file beside it, the same-file and output
// guards, the messages), with the same files and the same console bytes on
// every system. A run with plain ASCII names is the oracle: a name changes
// nothing but where it is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "support/ConverterInFolder.h"
#include "support/RunProgram.h"
#include "support/SystemTexts.h"
#include "support/TempDir.h"

#ifdef _WIN32
#include <windows.h>

#include "vellicord/base/WindowsNames.h"
#endif

using namespace testing_support;

namespace {

// Cyrillic, Japanese (beyond any Western code page) and an emoji (beyond
// U+FFFF, two UTF-16 units).
const std::vector<std::string> kNames = {"перевод", "日本語", "emoji😀"};

// Enough entries and characters for every text to read back exactly.
const std::string kTable =
    "Do not remove first line\r\n"
    "           1;New game\r\n           2;Load\r\n           3;Quit\r\n           4;Привет\r\n"
    "           5;こんにちは\r\n           6;Smile 😀\r\n           7;\r\n          42;Hello, world!\r\n";
constexpr std::size_t kEntries = 8;

// Each mode once, each run reading what an earlier one wrote; "@" stands
// for the name.
const std::vector<std::vector<std::string>> kRuns = {
    {"-packtxt", "@.cvs", "@.huf"},    {"-txt", "@.huf", "@-back.cvs"}, {"-po", "@.huf", "@.po"},
    {"-packpo", "@.po", "@-po.huf"},   {"-xlsx", "@.huf", "@.xlsx"},    {"-packxlsx", "@.xlsx", "@-xlsx.huf"},
    {"-check", "@.huf", "@-back.cvs"}, {"-chars", "@.cvs", "@.txt"},    {"-json", "@.huf", "@.po", "@.json"},
    {"-pack", "@.json", "@-json.huf"},
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::vector<std::string> withName(const std::vector<std::string>& parameters, const std::string& name) {
    std::vector<std::string> named;
    for (const std::string& parameter : parameters) named.push_back(replaced(parameter, "@", name));
    return named;
}

// What the runs printed and left, with the name put back to "@".
struct Runs {
    std::vector<std::string> consoles;
    std::map<std::string, std::vector<std::uint8_t>> files;
};

// The names in a folder, sorted. On Windows through FindFirstFileW in the
// converter's own long form, as the C runtime lists no folder whose path is
// longer than 260 characters.
std::vector<std::string> entriesOf(const std::filesystem::path& folder) {
    std::vector<std::string> names;
#ifdef _WIN32
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(vellicord::platform::systemName(utf8Name(folder / "*")).c_str(), &found);
    for (bool more = search != INVALID_HANDLE_VALUE; more; more = ::FindNextFileW(search, &found)) {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(vellicord::platform::toUtf8(name));
    }
    if (search != INVALID_HANDLE_VALUE) ::FindClose(search);
#else
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(utf8Name(entry.path().filename()));
    }
#endif
    std::sort(names.begin(), names.end());
    return names;
}

class FileNames : public ConverterInFolder {
protected:
    // A folder of the name, holding a text table of the name.
    std::string makeFolder(const std::string& name) {
        const std::filesystem::path folder = dir.path() / utf8Path(name);
        std::filesystem::create_directory(folder);
        writeText(utf8Name(folder / utf8Path(name + ".cvs")), kTable);
        return utf8Name(folder);
    }

    // Every mode twice in the folder of the name, the second time replacing
    // the outputs of the first.
    Runs runEveryMode(const std::string& name) {
        const std::string folder = makeFolder(name);
        RunOptions inFolder;
        inFolder.workingDirectory = folder;
        Runs runs;
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& parameters : kRuns) {
                const RunResult result = runConverter(withName(parameters, name), inFolder);
                runs.consoles.push_back(replaced(result.output, name, "@") + std::to_string(result.exitCode));
            }
        }
        for (const auto& entry : std::filesystem::directory_iterator(utf8Path(folder))) {
            runs.files[replaced(utf8Name(entry.path().filename()), name, "@")] = readBytes(utf8Name(entry.path()));
        }
        return runs;
    }

    std::string pathIn(const std::string& name, const std::string& file) const {
        return utf8Name(dir.path() / utf8Path(name) / utf8Path(file));
    }
};

}  // namespace

TEST_F(FileNames, EveryModeTakesNamesInAnyScript) {
    const Runs plain = runEveryMode("plain");
    ASSERT_EQ(plain.consoles[1], done("Unpacking @.huf...", kEntries) + "0");
    ASSERT_EQ(plain.files.size(), 10u);
    for (const std::string& name : kNames) {
        const Runs named = runEveryMode(name);
        EXPECT_EQ(named.consoles, plain.consoles) << name;
        EXPECT_EQ(named.files, plain.files) << name;
    }
}

TEST_F(FileNames, TheConsoleShowsTheNameAsUtf8) {
    for (const std::string& name : kNames) {
        const std::string folder = makeFolder(name);
        RunOptions inFolder;
        inFolder.workingDirectory = folder;
        EXPECT_EQ(runConverter({"-packtxt", name + ".cvs", name + ".huf"}, inFolder).output,
                  done("Packing " + name + ".cvs...", kEntries));
        // Named by a full path from elsewhere, the folder's name among it.
        EXPECT_EQ(run({"-txt", pathIn(name, name + ".huf"), pathIn(name, name + "-full.cvs")}).output,
                  done("Unpacking " + name + ".huf...", kEntries));
        EXPECT_EQ(readText(pathIn(name, name + "-full.cvs")), kTable);
    }
}

TEST_F(FileNames, TheGuardsAndMessagesNameTheFileAsGiven) {
    for (const std::string& name : kNames) {
        const std::string folder = makeFolder(name);
        RunOptions inFolder;
        inFolder.workingDirectory = folder;
        ASSERT_EQ(runConverter({"-packtxt", name + ".cvs", name + ".huf"}, inFolder).exitCode, 0);
        const std::string fullCvs = pathIn(name, name + ".cvs");
        const std::vector<std::pair<std::vector<std::string>, std::string>> refusals = {
            {{"-packtxt", name + ".cvs", fullCvs},
             failed("Packing " + name + ".cvs...",
                    "The output file \"" + fullCvs + "\" is the input file itself; give the output another name")},
            {{"-po", name + ".huf", name + ".cvs"},
             failed("Exporting " + name + ".huf...",
                    name + ".cvs holds a text table of 8 entries; a PO template would replace it. Nothing was "
                           "written: the parameters may be swapped (-po translations.huf [mytranslations.huf] "
                           "mytranslations.po)")},
            {{"-txt", name + "-missing.huf", name + ".cvs"},
             failed("Unpacking " + name + "-missing.huf...",
                    "Cannot open file \"" + pathIn(name, name + "-missing.huf") + "\". " + fileNotFoundText())},
        };
        for (const auto& [parameters, expected] : refusals) {
            const RunResult result = runConverter(parameters, inFolder);
            EXPECT_EQ(result.output, expected);
            EXPECT_EQ(result.exitCode, 1);
        }
        EXPECT_EQ(readText(fullCvs), kTable);
        EXPECT_EQ(entriesOf(utf8Path(folder)), (std::vector<std::string>{name + ".cvs", name + ".huf"}));
    }
}

// Windows' classic limit is 260 characters for a whole path.
TEST_F(FileNames, PathsLongerThan260CharactersWork) {
    for (const std::string& name : kNames) {
        std::filesystem::path relative;
        for (int level = 0; level < 5; ++level) relative /= utf8Path(name + std::string(60, 'x'));
        std::filesystem::create_directories(dir.path() / relative);
        const std::string cvs = utf8Name(relative / utf8Path(name + ".cvs"));
        const std::string huf = utf8Name(dir.path() / relative / utf8Path(name + ".huf"));
        ASSERT_GT(huf.size(), 300u);
        writeText(dir.file(cvs), kTable);
        EXPECT_EQ(run({"-packtxt", cvs, huf}).output, done("Packing " + name + ".cvs...", kEntries));
        EXPECT_EQ(run({"-txt", huf, cvs}).output, done("Unpacking " + name + ".huf...", kEntries));
        EXPECT_EQ(run({"-txt", huf, huf}).output,
                  failed("Unpacking " + name + ".huf...",
                         "The output file \"" + huf + "\" is the input file itself; give the output another name"));
        EXPECT_EQ(readText(dir.file(cvs)), kTable);
        EXPECT_EQ(entriesOf(dir.path() / relative), (std::vector<std::string>{name + ".cvs", name + ".huf"}));
    }
}
