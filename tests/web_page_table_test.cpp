// The page's in-memory conversions against the command line's routines on
// files: the same bytes out, the same PO counts, and the same message for a
// damaged file.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "HufCsv/EntryLine.h"
#include "HufCsv/HufCsv.h"
#include "huf/HufFile.h"
#include "po/MakePo.h"
#include "po/PackPo.h"
#include "support/TempDir.h"
#include "tables/CountsLine.h"
#include "web/HufPart.h"
#include "web/PageTable.h"

using namespace testing_support;

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> fileOf(const web::Converted& converted) {
    return std::get<std::vector<std::uint8_t>>(converted.bytes);
}

std::string textOf(const web::Converted& converted) {
    return std::get<std::string>(converted.bytes);
}

std::string countsOf(const web::Converted& converted) {
    return converted.counts ? tables::countsLine(*converted.counts) : "(none)";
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
    web::PageTable sourceTable(bytesOf(kSource));
    const web::PageTable translationTable(bytesOf(kTranslation));
    EXPECT_EQ(sourceTable.kind(), tables::InputKind::TextTable);
    EXPECT_EQ(sourceTable.entries().ids, (huf::LongwordArray{1, 7, 12, 40}));

    huf::THufFile packed;
    HufCsv::CsvToHuf(packed, dir.file("source.cvs"));
    packed.SaveToFile(dir.file("source.huf"));
    EXPECT_EQ(fileOf(sourceTable.toHuf()), readBytes(dir.file("source.huf")));
    // Packing takes the entries; they are read again when asked for again.
    EXPECT_EQ(fileOf(sourceTable.toHuf()), readBytes(dir.file("source.huf")));
    EXPECT_EQ(sourceTable.entries().ids, (huf::LongwordArray{1, 7, 12, 40}));

    const web::PageTable sourceHuf(readBytes(dir.file("source.huf")));
    EXPECT_EQ(sourceHuf.kind(), tables::InputKind::Huf);
    po::makePoFileOnDisk(dir.file("source.huf"), std::nullopt, dir.file("template.pot"));
    const web::Converted poTemplate = sourceHuf.toPo(nullptr);
    EXPECT_EQ(textOf(poTemplate), readText(dir.file("template.pot")));
    EXPECT_EQ(countsOf(poTemplate), "(none)");
    const po::PoReport pairedReport =
        po::makePoFileOnDisk(dir.file("source.huf"), dir.file("translation.cvs"), dir.file("paired.po"));
    const web::Converted paired = sourceHuf.toPo(&translationTable);
    EXPECT_EQ(textOf(paired), readText(dir.file("paired.po")));
    EXPECT_EQ(countsOf(paired), tables::countsLine(pairedReport.counts));
    EXPECT_EQ(countsOf(paired), "1 translated, 0 fuzzy, 3 untranslated, 1 obsolete");

    web::PageTable poFile(readBytes(dir.file("paired.po")));
    EXPECT_EQ(poFile.kind(), tables::InputKind::Po);
    const po::PackReport packReport = po::packPoFile(dir.file("paired.po"), dir.file("paired.huf"));
    const web::Converted packedPo = poFile.toHuf();
    EXPECT_EQ(fileOf(packedPo), readBytes(dir.file("paired.huf")));
    EXPECT_EQ(countsOf(packedPo), tables::countsLine(packReport.counts));
    po::makePoFileOnDisk(dir.file("source.cvs"), dir.file("paired.po"), dir.file("updated.po"));
    EXPECT_EQ(textOf(sourceTable.toPo(&poFile)), readText(dir.file("updated.po")));
}

// However many parts the page's workers cut a HUF file into, the parts
// joined are the file -txt writes, and their ids the file's.
TEST(HufPart, PartsJoinedAreTheTextTable) {
    TempDir dir;
    std::string table = "Do not remove first line\r\n";
    for (int line = 0; line < 3000; ++line) {
        table += std::to_string(line * 7) + ";Line " + std::to_string(line) + (line % 5 ? " #35 tab#9x" : "") +
                 (line % 11 ? "" : " \xE4\xB8\xAD") + "\r\n";
    }
    writeText(dir.file("large.cvs"), table);
    huf::THufFile packed;
    HufCsv::CsvToHuf(packed, dir.file("large.cvs"));
    packed.SaveToFile(dir.file("large.huf"));
    huf::THufFile unpacked;
    HufCsv::HufFileToCsv(unpacked, dir.file("large.huf"), dir.file("unpacked.cvs"));
    const std::string expected = readText(dir.file("unpacked.cvs"));
    const std::vector<std::uint8_t> huf = readBytes(dir.file("large.huf"));
    for (const std::size_t parts : {1u, 2u, 3u, 4u, 7u}) {
        SCOPED_TRACE(parts);
        std::string joined;
        huf::LongwordArray ids;
        std::size_t next = 0;
        for (std::size_t part = 0; part < parts; ++part) {
            const web::HufPart made = web::formatHufPart(huf, part, parts);
            EXPECT_EQ(made.first, next);
            EXPECT_EQ(made.end - made.first, made.ids.size());
            // Each entry's line starts where the line before it ended.
            ASSERT_EQ(made.starts.size(), made.ids.size() + 1);
            EXPECT_EQ(made.starts.front(), part == 0 ? HufCsv::kHeaderLine.size() : 0);
            EXPECT_EQ(made.starts.back(), made.lines.size());
            for (std::size_t k = 1; k < made.starts.size(); ++k) EXPECT_EQ(made.lines[made.starts[k] - 1], '\n');
            next = made.end;
            joined.append(made.lines.begin(), made.lines.end());
            ids.insert(ids.end(), made.ids.begin(), made.ids.end());
        }
        EXPECT_EQ(joined, expected);
        EXPECT_EQ(ids, packed.ids);
    }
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
    // Every worker's part of a damaged HUF file fails as -txt does.
    const std::string expected = messageOf([&] { unpack(dir.file("cut.huf")); });
    for (std::size_t part = 0; part < 2; ++part) {
        EXPECT_EQ(messageOf([&] { web::formatHufPart(cut, part, 2); }), expected);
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
    web::PageTable opened(bytesOf(table));
    EXPECT_EQ(messageOf([&] { opened.toHuf(); }), expected);
    EXPECT_EQ(expected, "Too many distinct characters: 17000 (the limit is 16384)");
}

}  // namespace
