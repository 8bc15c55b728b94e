// The page's in-memory conversions against the command line's routines on
// files: the same bytes out, and the same message for a damaged file.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "HufCsv/HufCsv.h"
#include "huf/HufFile.h"
#include "po/MakePo.h"
#include "po/PackPo.h"
#include "support/TempDir.h"
#include "web/PageTable.h"

using namespace testing_support;

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string messageOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no failure)";
}

const std::string_view kSource =
    "Do not remove first line\r\n           1;New Game\r\n           7;Tab#9here\r\n"
    "          12;\xC3\x9C"
    "ber die Br\xC3\xBC"
    "cke\r\n          40;\xE4\xB8\xAD\xE6\x96\x87\r\n";
const std::string_view kTranslation =
    "Do not remove first line\r\n           1;Neues Spiel\r\n          12;\r\n          99;Nur hier\r\n";

TEST(PageTable, ConvertsAsTheCommandLineDoes) {
    TempDir dir;
    writeText(dir.file("source.cvs"), kSource);
    writeText(dir.file("translation.cvs"), kTranslation);
    const web::PageTable sourceTable(bytesOf(kSource));
    const web::PageTable translationTable(bytesOf(kTranslation));
    EXPECT_EQ(sourceTable.kind(), tables::InputKind::TextTable);
    EXPECT_EQ(sourceTable.ids(), (huf::LongwordArray{1, 7, 12, 40}));

    huf::THufFile packed;
    HufCsv::CsvToHuf(packed, dir.file("source.cvs"));
    packed.SaveToFile(dir.file("source.huf"));
    EXPECT_EQ(sourceTable.toHuf(), readBytes(dir.file("source.huf")));

    const web::PageTable sourceHuf(readBytes(dir.file("source.huf")));
    EXPECT_EQ(sourceHuf.kind(), tables::InputKind::Huf);
    huf::THufFile unpacked;
    HufCsv::HufFileToCsv(unpacked, dir.file("source.huf"), dir.file("unpacked.cvs"));
    EXPECT_EQ(sourceHuf.toTextTable(), readText(dir.file("unpacked.cvs")));

    po::makePoFileOnDisk(dir.file("source.huf"), std::nullopt, dir.file("template.pot"));
    EXPECT_EQ(sourceHuf.toPo(nullptr), readText(dir.file("template.pot")));
    po::makePoFileOnDisk(dir.file("source.huf"), dir.file("translation.cvs"), dir.file("paired.po"));
    EXPECT_EQ(sourceHuf.toPo(&translationTable), readText(dir.file("paired.po")));

    const web::PageTable poFile(readBytes(dir.file("paired.po")));
    EXPECT_EQ(poFile.kind(), tables::InputKind::Po);
    po::packPoFile(dir.file("paired.po"), dir.file("paired.huf"));
    EXPECT_EQ(poFile.toHuf(), readBytes(dir.file("paired.huf")));
    po::makePoFileOnDisk(dir.file("source.cvs"), dir.file("paired.po"), dir.file("updated.po"));
    EXPECT_EQ(sourceTable.toPo(&poFile), readText(dir.file("updated.po")));
}

TEST(PageTable, FailsWithTheCommandLinesMessages) {
    TempDir dir;
    writeText(dir.file("source.cvs"), kSource);
    huf::THufFile packed;
    HufCsv::CsvToHuf(packed, dir.file("source.cvs"));
    packed.SaveToFile(dir.file("source.huf"));
    std::vector<std::uint8_t> cut = readBytes(dir.file("source.huf"));
    cut.resize(cut.size() - 5);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::function<void(const std::string&)> commandLine;
    };
    const auto unpack = [&dir](const std::string& file) {
        huf::THufFile table;
        HufCsv::HufFileToCsv(table, file, dir.file("out.cvs"));
    };
    const auto pack = [](const std::string& file) {
        huf::THufFile table;
        HufCsv::CsvToHuf(table, file);
    };
    const auto packPo = [&dir](const std::string& file) { po::packPoFile(file, dir.file("out.huf")); };
    const Case cases[] = {
        {"cut.huf", cut, unpack},
        {"bad-id.cvs", bytesOf("header\r\n1;one\r\n2x;two\r\n"), pack},
        {"empty.cvs", {}, pack},
        {"unclosed.po", bytesOf("msgid \"a\nmsgstr \"b\"\n"), packPo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.file(c.name), c.bytes);
        const std::string expected = messageOf([&] { c.commandLine(dir.file(c.name)); });
        ASSERT_NE(expected, "(no failure)");
        EXPECT_EQ(messageOf([&] { web::PageTable(std::vector<std::uint8_t>(c.bytes)).toHuf(); }), expected);
    }
}

TEST(PageTable, FailsWhenPackingAsTheCommandLineDoes) {
    TempDir dir;
    std::string table = "header\r\n";
    // More distinct characters than a tree can hold: read well, refused
    // when packed.
    for (char32_t line = 0; line < 170; ++line) {
        table += std::to_string(line) + ";";
        for (char32_t k = 0; k < 100; ++k) {
            const char32_t c = 0x4E00 + line * 100 + k;
            table += static_cast<char>(0xE0 | (c >> 12));
            table += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            table += static_cast<char>(0x80 | (c & 0x3F));
        }
        table += "\r\n";
    }
    writeText(dir.file("wide.cvs"), table);
    const std::string expected = messageOf([&] {
        huf::THufFile packed;
        HufCsv::CsvToHuf(packed, dir.file("wide.cvs"));
    });
    const web::PageTable opened(bytesOf(table));
    EXPECT_EQ(messageOf([&] { opened.toHuf(); }), expected);
    EXPECT_EQ(expected, "Too many distinct characters: 17000 (the limit is 16384)");
}

}  // namespace
