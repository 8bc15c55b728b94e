// The in-memory forms of the PO conversions, which the browser page calls,
// give exactly what the file forms write.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/TempDir.h"
#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/base/Error.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/modes/PackPoMode.h"
#include "vellicord/modes/po/MakePo.h"

using namespace vellicord;

using namespace testing_support;

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Equal files of megabytes; on a difference, where it starts and a little
// of each side (gtest's own diff of such strings takes gigabytes).
testing::AssertionResult sameFile(std::string_view written, std::string_view expected) {
    if (written == expected) return testing::AssertionSuccess();
    const auto at = static_cast<std::size_t>(
        std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first - written.begin());
    return testing::AssertionFailure() << "sizes " << written.size() << " and " << expected.size()
                                       << ", first difference at byte " << at << ": \"" << written.substr(at, 40)
                                       << "\" against \"" << expected.substr(at, 40) << '"';
}

// A table large enough that a file is written in several runs on worker
// threads, with every kind of text the writer escapes or converts and ids
// that repeat; lone surrogates go into the entries at the given indices.
huf::THufFile largeTable(std::size_t entries, std::uint32_t seed, const std::vector<std::size_t>& lone = {}) {
    static const std::u16string_view pieces[] = {u"plain ASCII words ",
                                                 u"\"quoted\" ",
                                                 u"back\\slash ",
                                                 u"\n",
                                                 u"\r\n",
                                                 u"\t",
                                                 u"#0",
                                                 u"#35",
                                                 u"#",
                                                 std::u16string_view(u"\0", 1),
                                                 u"\a\b\v\f\x01",
                                                 u"caf\u00E9 ",
                                                 u"\u4E2D\u6587",
                                                 u"\U0001F600",
                                                 u" "};
    std::mt19937 random(seed);
    huf::LongwordArray ids;
    huf::WideStringArray texts;
    for (std::size_t i = 0; i < entries; ++i) {
        ids.push_back(static_cast<std::uint32_t>(random() % (entries / 2)));
        std::u16string text;
        const std::size_t parts = random() % 6;
        for (std::size_t k = 0; k < parts; ++k) text += pieces[random() % std::size(pieces)];
        if (std::find(lone.begin(), lone.end(), i) != lone.end()) text += u'\xDC00';
        texts.push_back(text);
    }
    huf::THufFile table;
    table.setStringTable(std::move(ids), std::move(texts));
    return table;
}

std::vector<std::uint8_t> saved(huf::THufFile& table) {
    huf::MemoryStream stream;
    table.Save(stream);
    return stream.takeBytes();
}

}  // namespace

TEST(PoInMemory, GivesWhatTheFileFormsWrite) {
    TempDir dir;
    const std::string source = "Do not remove first line\n1;One\n2;Two#10lines\n3;Three\n";
    const std::string translation = "Do not remove first line\n2;Zwei#10Zeilen\n1;Eins\n9;Neun\n";
    writeText(dir.file("en.cvs"), source);
    writeText(dir.file("de.cvs"), translation);

    po::makePoFileOnDisk(dir.file("en.cvs"), std::nullopt, dir.file("en.pot"));
    EXPECT_EQ(po::makePoFile(bytesOf(source), std::nullopt).text, readText(dir.file("en.pot")));

    const po::PoReport onDisk = po::makePoFileOnDisk(dir.file("en.cvs"), dir.file("de.cvs"), dir.file("de.po"));
    const po::PoFile inMemory = po::makePoFile(bytesOf(source), bytesOf(translation));
    EXPECT_EQ(inMemory.text, readText(dir.file("de.po")));
    EXPECT_EQ(inMemory.report.counts.translated, 2u);
    EXPECT_EQ(inMemory.report.counts.untranslated, 1u);
    EXPECT_EQ(inMemory.report.counts.removed, onDisk.counts.removed);

    // An update from the same source changes nothing; then packing.
    EXPECT_EQ(po::makePoFile(bytesOf(source), bytesOf(inMemory.text)).text, inMemory.text);
    po::packPoFile(dir.file("de.po"), dir.file("de.huf"));
    const po::PackedPo packed = po::packPo(bytesOf(inMemory.text));
    EXPECT_EQ(packed.huf, readBytes(dir.file("de.huf")));
    EXPECT_EQ(packed.report.strings, 3u);
    EXPECT_EQ(packed.report.counts.translated, 2u);

    EXPECT_THROW(po::packPo(bytesOf(source)), Error);
}

// A large file is written in runs side by side, its texts decoded straight
// into PO strings; it must come out as the one pass of the in-memory form
// writes it, counts and failures included. The translation's ids repeat
// and come in an order of their own, so its partners lie all over its file.
TEST(PoInMemory, LargeTablesWrittenInPiecesGiveTheSameFile) {
    TempDir dir;
    huf::THufFile sourceTable = largeTable(50000, 1);
    huf::THufFile translationTable = largeTable(45000, 2);
    const std::vector<std::uint8_t> source = saved(sourceTable);
    const std::vector<std::uint8_t> translation = saved(translationTable);
    writeBytes(dir.file("en.huf"), source);
    writeBytes(dir.file("de.huf"), translation);

    po::makePoFileOnDisk(dir.file("en.huf"), std::nullopt, dir.file("en.pot"));
    EXPECT_TRUE(sameFile(po::makePoFile(source, std::nullopt).text, readText(dir.file("en.pot"))));

    const po::PoReport onDisk = po::makePoFileOnDisk(dir.file("en.huf"), dir.file("de.huf"), dir.file("de.po"));
    const po::PoFile inMemory = po::makePoFile(source, translation);
    EXPECT_TRUE(sameFile(inMemory.text, readText(dir.file("de.po"))));
    EXPECT_EQ(onDisk.entries, inMemory.report.entries);
    EXPECT_EQ(onDisk.counts.translated, inMemory.report.counts.translated);
    EXPECT_EQ(onDisk.counts.untranslated, inMemory.report.counts.untranslated);
    EXPECT_EQ(onDisk.counts.removed, inMemory.report.counts.removed);
    EXPECT_EQ(onDisk.lineBreakMismatches, inMemory.report.lineBreakMismatches);
    EXPECT_EQ(onDisk.entries, 50000u);
    EXPECT_GT(onDisk.lineBreakMismatches, 0u);

    // A translation of the same table, with the same ids in the same order,
    // is paired by place.
    huf::LongwordArray sameIds = sourceTable.ids;
    huf::WideStringArray otherTexts = largeTable(50000, 3).texts;
    huf::THufFile sameIdsTable;
    sameIdsTable.setStringTable(std::move(sameIds), std::move(otherTexts));
    writeBytes(dir.file("same.huf"), saved(sameIdsTable));
    const po::PoReport sameOnDisk = po::makePoFileOnDisk(dir.file("en.huf"), dir.file("same.huf"), dir.file("same.po"));
    const po::PoFile sameInMemory = po::makePoFile(source, saved(sameIdsTable));
    EXPECT_TRUE(sameFile(sameInMemory.text, readText(dir.file("same.po"))));
    EXPECT_EQ(sameOnDisk.counts.translated, sameInMemory.report.counts.translated);
    EXPECT_EQ(sameOnDisk.counts.untranslated, sameInMemory.report.counts.untranslated);
    EXPECT_EQ(sameOnDisk.lineBreakMismatches, sameInMemory.report.lineBreakMismatches);
    EXPECT_EQ(sameOnDisk.counts.removed, 0u);
    EXPECT_GT(sameOnDisk.lineBreakMismatches, 0u);

    // Text tables go through the same runs, from their texts as code units.
    HufCsv::HufToCsv(sourceTable, dir.file("en.cvs"));
    HufCsv::HufToCsv(translationTable, dir.file("de.cvs"));
    for (const auto& [sourceFile, translationFile] : {std::pair{"en.cvs", "de.huf"}, std::pair{"en.huf", "de.cvs"}}) {
        po::makePoFileOnDisk(dir.file(sourceFile), dir.file(translationFile), dir.file("mixed.po"));
        EXPECT_EQ(inMemory.text, readText(dir.file("mixed.po"))) << sourceFile << " with " << translationFile;
    }

    // The first lone surrogate in file order is the one named, though a
    // later piece may be written first.
    huf::THufFile broken = largeTable(50000, 1, {20000, 49500});
    writeBytes(dir.file("broken.huf"), saved(broken));
    const std::string expected = "The text of entry " + std::to_string(broken.ids[20000]) + " holds a lone surrogate";
    try {
        po::makePoFileOnDisk(dir.file("broken.huf"), std::nullopt, dir.file("de.po"));
        ADD_FAILURE() << "a lone surrogate was written";
    } catch (const Error& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with(expected)) << error.what();
    }
    EXPECT_EQ(inMemory.text, readText(dir.file("de.po")));
}

// A PO file on disk is read a block at a time; lines cut at a block's end,
// a line longer than a block, CR LF, a byte-order mark and a last line
// without LF must read as the whole file does, failures named by the same
// line.
TEST(PoInMemory, FilesReadInBlocksPackAsTheWholeContentDoes) {
    TempDir dir;
    std::string body;
    for (std::size_t i = 0; i < 15000; ++i) {
        const std::string id = std::to_string(i);
        body += "msgctxt \"" + id + "\"\r\nmsgid \"source " + id + " caf\xC3\xA9\"\r\n" +
                (i % 7 == 0 ? "msgstr \"\"\r\n\r\n" : "msgstr \"\xE4\xB8\xAD " + id + "\\n\"\r\n\"more\"\r\n\r\n");
        // One line longer than a block.
        if (i == 7000)
            body += "msgctxt \"99999 long\"\r\nmsgid \"x\"\r\nmsgstr \"" + std::string((1 << 20) + (1 << 19), 'y') +
                    "\"\r\n\r\n";
    }
    const std::string header =
        "\xEF\xBB\xBFmsgid \"\"\r\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\r\n\r\n";
    const std::string last = "msgctxt \"99998\"\nmsgid \"a\"\nmsgstr \"b\"";
    for (const std::string& padding : {std::string(), std::string("# a comment\r\n"), std::string(4321, '#') + "\n"}) {
        const std::string content = header + padding + body + last;
        writeText(dir.file("big.po"), content);
        const po::PackReport report = po::packPoFile(dir.file("big.po"), dir.file("big.huf"));
        const po::PackedPo packed = po::packPo(bytesOf(content));
        EXPECT_EQ(packed.huf, readBytes(dir.file("big.huf")));
        EXPECT_EQ(report.strings, 15002u);
        EXPECT_EQ(report.counts.untranslated, packed.report.counts.untranslated);
    }
    // Faults far into the file, on both sides of the long line, alone and
    // with a second one later: the first in file order is named, whichever
    // part of the work finds it; a context used twice only once the whole
    // file has been read.
    const std::size_t early = body.find("\r\n\r\n", body.size() / 3) + 4;
    const std::size_t late = body.size();
    const std::string badUtf8 = "msgid \"\xC3\"\n";
    const std::string plural = "msgstr[0] \"\"\n";
    const std::string unpackable = "msgctxt \"99997\"\nmsgid \"\xEF\xBF\xBF\"\nmsgstr \"\"\n\n";
    const std::string duplicate = "msgctxt \"5\"\nmsgid \"a\"\nmsgstr \"b\"\n\n";
    auto lineOf = [](const std::string& content, std::size_t at) {
        return std::to_string(std::count(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1);
    };
    auto faultAt = [&](const std::string& content, const std::string& fault, std::size_t at) {
        const std::string line = "Error in line " + lineOf(content, at) + " of the PO file: ";
        if (fault == badUtf8) return line + "invalid UTF-8; save the file as UTF-8";
        if (fault == plural)
            return line + "plural forms (msgid_plural, msgstr[n]) are not supported: the game's table has none";
        if (fault == unpackable) return line + "the character U+FFFF cannot be packed";
        const std::size_t first = content.find("msgctxt \"5\"");
        return line + "the context \"5\" was already used by the entry in line " + lineOf(content, first) +
               "; every entry needs its own";
    };
    const struct {
        std::string first;
        std::size_t firstAt;
        std::string second;
        std::size_t secondAt;
    } cases[] = {
        {badUtf8, early, "", late},           {plural, late, "", late},     {unpackable, early, plural, late},
        {plural, early, unpackable, late},    {unpackable, late, "", late}, {duplicate, early, unpackable, late},
        {unpackable, early, duplicate, late}, {duplicate, early, "", late},
    };
    for (const auto& c : cases) {
        const std::string before = header + body.substr(0, c.firstAt);
        const std::string content =
            before + c.first + body.substr(c.firstAt, c.secondAt - c.firstAt) + c.second + body.substr(c.secondAt);
        const std::size_t secondAt = before.size() + c.first.size() + c.secondAt - c.firstAt;
        const std::string expected = c.first != duplicate || c.second.empty() ? faultAt(content, c.first, before.size())
                                                                              : faultAt(content, c.second, secondAt);
        std::string fromFile;
        std::string fromMemory;
        writeText(dir.file("bad.po"), content);
        try {
            po::packPoFile(dir.file("bad.po"), dir.file("bad.huf"));
        } catch (const Error& error) {
            fromFile = error.what();
        }
        try {
            po::packPo(bytesOf(content));
        } catch (const Error& error) {
            fromMemory = error.what();
        }
        EXPECT_EQ(fromFile, expected);
        EXPECT_EQ(fromMemory, expected);
    }
}
