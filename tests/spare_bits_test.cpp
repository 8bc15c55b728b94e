// The spare bits that fill the packed stream's last byte: a packed table
// reads back with exactly its texts wherever they can be placed to read as
// nothing, the files that already read back so stay byte for byte the same,
// and a table too small for that packs as before and says what its last
// text will read back as.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ConverterInFolder.h"
#include "support/GettextTools.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "testing/Utf8.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/huf/encode/ReadBack.h"
#include "vellicord/huf/encode/SpareBits.h"
#include "vellicord/po/Catalog.h"

using namespace vellicord;
using namespace testing_support;

namespace {

// Every table these helpers build, whether the import file or the expected export, starts with
// this line, ended with CR LF like every line after it.
const std::string kHeader = "Do not remove first line\r\n";

// The escapes of the characters a text table line cannot hold.
const char* controlEscape(char c) {
    // Only these four characters get a decimal escape. Any other character, '#' included, returns
    // nullptr and is left to escaped.
    switch (c) {
        case '\0':
            return "#0";
        case '\t':
            return "#9";
        case '\n':
            return "#10";
        case '\r':
            return "#13";
        default:
            return nullptr;
    }
}

// A text as a text table line holds it; "#" escaped always (the import reads
// "#35" as "#"), or as the export writes it, only where it would otherwise
// start an escape.
std::string escaped(const std::string& text, bool everyHash) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // rest is everything after position i. startsOne is true when a '#' here would be read as
        // one of #0, #9, #10, #13 or #35. For example, in "a#9" the '#' is exported as "#35",
        // giving "a#359", while in "a#15" it stays bare.
        const std::string_view rest = std::string_view(text).substr(i + 1);
        const bool startsOne = rest.starts_with("0") || rest.starts_with("9") || rest.starts_with("10") ||
                               rest.starts_with("13") || rest.starts_with("35");
        // Control characters are checked first, so a NUL is written as "#0" even in the export
        // form. The "NUL made visible" case expects exactly this in its warning.
        if (const char* escape = controlEscape(text[i])) {
            out += escape;
        } else if (text[i] == '#' && (everyHash || startsOne)) {
            out += "#35";
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string escapedForImport(const std::string& text) {
    return escaped(text, true);
}

std::string escapedAsExported(const std::string& text) {
    return escaped(text, false);
}

// Ids are positions counted from 1. For example, {"x", "Hi"} gives the header, then "1;x", then
// "2;Hi", each line ended with CR LF.
std::string tableToImport(const std::vector<std::string>& texts) {
    std::string table = kHeader;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        table += std::to_string(i + 1) + ";" + escapedForImport(texts[i]) + "\r\n";
    }
    return table;
}

// The id is right-aligned in 12 columns and followed by ';', which makes 13 characters
// (kIdFieldSize). For example, id 2 gives eleven blanks, then "2;". The buffer of 24 also holds a
// 20-digit id and the NUL.
std::string exportLine(std::size_t id, const std::string& escapedText) {
    char field[24];
    std::snprintf(field, sizeof field, "%12zu;", id);
    return field + escapedText + "\r\n";
}

// The lines of a text, each without its CR LF.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    // Only text followed by CR LF makes a line, so anything after the last CR LF is dropped. end
    // is assigned by the loop condition before it is read.
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// "%12u;" before each exported text.
constexpr std::size_t kIdFieldSize = 13;

// The file that -txt is expected to write for these texts: the same header, then each text with
// its id in the 12-column field.
std::string exportOf(const std::vector<std::string>& texts) {
    std::string table = kHeader;
    for (std::size_t i = 0; i < texts.size(); ++i) table += exportLine(i + 1, escapedAsExported(texts[i]));
    return table;
}

// Warnings are compared as whole lines, so this reason must match the converter's wording byte for
// byte.
const std::string kTwoCharacters =
    "the texts use only two characters, each packed as a single bit, so the spare bits that fill the packed "
    "stream's last byte read as characters; a third character in any text, with 7 entries or more, makes it read "
    "back as written";
const std::string kTooFewEntries =
    "the table has too few entries to hide the spare bits that fill the packed stream's last byte; with 7 entries "
    "or more (an entry with an empty text will do) it reads back as written";

// For example, warning(2, "Hixxx", kTooFewEntries) gives: Warning: id 2 will read back as "Hixxx":
// the table has too few entries...
std::string warning(std::size_t id, const std::string& readBack, const std::string& why) {
    return "Warning: id " + std::to_string(id) + " will read back as \"" + readBack + "\": " + why;
}

// Neither fixture adds anything to ConverterInFolder; each only gives its tests a suite name of
// their own.
class SpareBitsCli : public ConverterInFolder {};
class SpareBitsCatalogsSlow : public ConverterInFolder {};

// Packs in memory through setStringTable, passing a LongwordArray of texts.size() elements, each
// set to 1, alongside the texts.
huf::THufFile packed(const huf::WideStringArray& texts) {
    huf::THufFile table;
    table.setStringTable(huf::LongwordArray(texts.size(), 1), texts);
    return table;
}

}  // namespace

// Each spare bit goes to an entry that can take fewer bits than the longest code, so at most
// longestCode - 1 per entry. The last entries are filled first, and the earliest one takes the
// remainder. For example, 5 entries, longest code 3 and 7 spare bits give entries 1 to 4 with {1,
// 2, 2, 2}. With 6 entries of at most 1 bit each, 7 bits cannot be placed. With longest code 1, no
// entry can take any bit.
TEST(SpareBits, SpreadFromTheLastEntryBackwards) {
    const struct {
        std::size_t entries;
        unsigned longestCode;
        unsigned spare;
        std::optional<huf::SpareBitPlacement> placed;
    } cases[] = {
        {5, 3, 0, huf::SpareBitPlacement{5, {}}},
        {5, 3, 2, huf::SpareBitPlacement{4, {2}}},
        {5, 3, 7, huf::SpareBitPlacement{1, {1, 2, 2, 2}}},
        {7, 2, 7, huf::SpareBitPlacement{0, {1, 1, 1, 1, 1, 1, 1}}},
        {6, 2, 7, std::nullopt},
        {40, 1, 1, std::nullopt},
        {40, 1, 0, huf::SpareBitPlacement{40, {}}},
    };
    for (const auto& c : cases) {
        const auto placed = huf::placeSpareBits(c.entries, c.longestCode, c.spare);
        // ASSERT stops before c.placed is dereferenced when only one side has a value. The message
        // names the case's inputs.
        ASSERT_EQ(placed.has_value(), c.placed.has_value()) << c.entries << " " << c.longestCode << " " << c.spare;
        if (!placed) continue;
        EXPECT_EQ(placed->firstEntry, c.placed->firstEntry);
        EXPECT_EQ(placed->bits, c.placed->bits);
    }
}

TEST(SpareBits, OpenedAndSavedAgainIsTheSameFile) {
    // Spread over entries (the whole-stream decode then runs across the
    // unfinished codes; saving takes its tree from the texts), cut after
    // the last code, and the final byte as ever.
    const huf::WideStringArray tables[] = {
        {u"ab", u"c", u"abc", u"", u"", u"", u""},
        {u"AABBC"},
        {u"abracadabra", u"cab"},
        {u"Sehr dunkles Blau", u"Sehr dunkles Braun"},
    };
    for (const huf::WideStringArray& texts : tables) {
        huf::THufFile table = packed(texts);
        // An empty result means no text changes on reading back, which holds for each of these
        // four tables.
        EXPECT_FALSE(huf::lastTextChange(table));
        huf::MemoryStream first;
        table.Save(first);
        huf::THufFile opened;
        opened.Open(first);
        EXPECT_EQ(opened.texts, texts);
        huf::MemoryStream second;
        opened.Save(second);
        // Saving the opened file must give the same bytes as the first save, even though this save
        // builds its tree from the texts it read back.
        EXPECT_TRUE(std::ranges::equal(second.bytes(), first.bytes()));
    }
}

TEST(SpareBits, TheChangedLastTextIsTheOneReadBack) {
    const huf::THufFile table = packed({u"x", u"Hi"});
    const auto change = huf::lastTextChange(table);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->id, 1u);
    // With three entries too few to hide them, the spare bits decode into three more 'x' after
    // "Hi".
    EXPECT_EQ(change->readBack, u"Hixxx");
    EXPECT_FALSE(change->oneBitCodes);
    // A lone "Hi" packs into 2 bits. Each of the byte's 6 spare bits reads back as one more 'H',
    // because both characters have one-bit codes.
    EXPECT_EQ(huf::lastTextChange(packed({u"Hi"}))->readBack, u"HiHHHHHH");
    EXPECT_TRUE(huf::lastTextChange(packed({u"Hi"}))->oneBitCodes);
}

TEST_F(SpareBitsCli, SmallTablesReadBackAsWrittenOrWarn) {
    const struct {
        const char* name;
        std::vector<std::string> texts;
        // The warning line, if any, and the last text as it reads back.
        std::string warning;
        std::string lastReadBack;
    } cases[] = {
        {"one entry, two characters", {"Hi"}, warning(1, "HiHHHHHH", kTwoCharacters), "HiHHHHHH"},
        {"two characters, spare bits as blanks", {"a", "a a"}, warning(2, "a a    ", kTwoCharacters), "a a    "},
        {"too few entries", {"x", "Hi"}, warning(2, "Hixxx", kTooFewEntries), "Hixxx"},
        {"NUL made visible",
         {"x", std::string("b\0", 2)},
         warning(2, "b#0xxx", kTooFewEntries),
         std::string("b\0xxx", 5)},
        {"a whole byte of codes", {"AABBC"}, "", ""},
        {"spread over the last entries", {"ab", "c", "abc", "", "", "", ""}, "", ""},
        {"Japanese",
         {"\xE3\x82\xA2\xE3\x83\x95\xE3\x82\xAC\xE3\x83\x8B\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\xB3",
          "\xE3\x82\xA2\xE3\x83\xAB\xE3\x83\x90\xE3\x83\x8B\xE3\x82\xA2",
          "\xE3\x82\xA2\xE3\x83\xAB\xE3\x82\xB8\xE3\x82\xA7\xE3\x83\xAA\xE3\x82\xA2",
          "\xE7\xB1\xB3\xE9\xA0\x98\xE3\x82\xB5\xE3\x83\xA2\xE3\x82\xA2",
          "\xE3\x82\xA2\xE3\x83\xB3\xE3\x83\x89\xE3\x83\xA9"},
         "",
         ""},
        {"German with blanks", {"  davon gew\xC3\xB6hnliche Pakete: ", "  davon rein virtuelle Pakete: "}, "", ""},
        {"Cyrillic",
         {"\xD0\x90\xD0\xBB\xD0\xB1\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x8F", "\xD0\x90\xD0\xBB\xD0\xB6\xD0\xB8\xD1\x80",
          "\xD0\x90\xD0\xBC\xD0\xB5\xD1\x80\xD0\xB8\xD0\xBA\xD0\xB0\xD0\xBD\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB5 "
          "\xD0\xA1\xD0\xB0\xD0\xBC\xD0\xBE\xD0\xB0"},
         "",
         ""},
    };
    for (const auto& c : cases) {
        writeText(dir.file("in.cvs"), tableToImport(c.texts));
        const RunResult packing = run({"-packtxt", "in.cvs", "out.huf"});
        // A warning is printed on its own line after the progress line. done then adds the blank
        // line and the summary.
        const std::string progress = c.warning.empty() ? "Packing in.cvs..." : "Packing in.cvs...\r\n" + c.warning;
        EXPECT_EQ(packing.output, done(progress, c.texts.size())) << c.name;
        EXPECT_EQ(packing.exitCode, 0) << c.name;
        ASSERT_EQ(run({"-txt", "out.huf", "out.cvs"}).exitCode, 0) << c.name;
        std::vector<std::string> readBack = c.texts;
        // Only the last text changes, and it changes exactly as warned. In the NUL case, the raw
        // NUL is kept here and exportOf escapes it to "#0", which matches the "b#0xxx" that the
        // warning quotes.
        if (!c.warning.empty()) readBack.back() = c.lastReadBack;
        EXPECT_EQ(readText(dir.file("out.cvs")), exportOf(readBack)) << c.name;
    }
}

TEST_F(SpareBitsCli, FilesThatAlreadyReadBackKeepTheirBytes) {
    // As packed before the spare bits could be spread: the final byte takes
    // the first bits of the longest code.
    const std::string expectedHex =
        "434c46420100000001000000000800004646554809000800000006000000"
        "61000800ffffffff0300000062000600ffffffff0200000063000500ffff"
        "ffff0200000072000600ffffffff0100000064000500ffffffff03000000"
        "000007000400020005000000000007000300010008000000000008000500"
        "06000e0000000000ffff000007005453424d00000000040000003e159ffa"
        "0200000001000000000000000200000017000000";
    // Both texts are packed with the same expected bytes as before, because this table already
    // reads back exactly.
    writeText(dir.file("in.cvs"), tableToImport({"abracadabra", "cab"}));
    ASSERT_EQ(run({"-packtxt", "in.cvs", "out.huf"}).output, done("Packing in.cvs...", 2));
    std::string hex;
    for (const std::uint8_t byte : readBytes(dir.file("out.huf"))) {
        // Two lowercase hex digits per byte, plus the NUL, so the whole file compares as one
        // string.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    EXPECT_EQ(hex, expectedHex);
}

TEST_F(SpareBitsCli, PackingAPoFileWarnsAsWell) {
    // The header entry is followed by one entry whose msgctxt "7" becomes the id that the warning
    // names.
    writeText(dir.file("in.po"),
              "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
              "msgctxt \"7\"\nmsgid \"Hello\"\nmsgstr \"Hi\"\n");
    // done's third argument adds the PO summary line after the count.
    EXPECT_EQ(run({"-packpo", "in.po", "out.huf"}).output,
              done("Packing in.po...\r\n" + warning(7, "HiHHHHHH", kTwoCharacters), 1,
                   "1 translated, 0 fuzzy, 0 untranslated\r\n"));
}

// Slices of 1 to 40 entries of installed catalogs in several scripts: each
// reads back exactly, or warns with what its last text reads back as; and
// only a table of fewer than 7 entries, or of two characters, can warn.
TEST_F(SpareBitsCatalogsSlow, SlicesOfInstalledCatalogsReadBackOrWarn) {
    // Without msgunfmt the catalogs cannot be turned into PO text, so the test is skipped.
    SKIP_WITHOUT_GETTEXT_TOOL("msgunfmt");
    // Catalogs without plural forms, which a table cannot hold.
    std::vector<std::string> catalogs;
    // Four languages in each of two domains give eight catalog paths to try.
    for (const char* language : {"de", "ru", "ja", "zh_CN"}) {
        for (const char* domain : {"iso_3166-1", "iso_639-2"}) {
            catalogs.push_back(std::string(language) + "/LC_MESSAGES/" + domain);
        }
    }
    std::size_t slices = 0, exact = 0;
    for (const std::string& catalog : catalogs) {
        const std::string mo = "/usr/share/locale/" + catalog + ".mo";
        // A catalog that is not installed is passed over. Only when none is installed does the
        // test skip, after the loop.
        if (!std::filesystem::exists(mo)) continue;
        // msgunfmt turns the binary catalog into PO text and msgconv recodes it to UTF-8. Standard
        // error goes to errors.txt, which is shown if this fails.
        ASSERT_TRUE(
            runTool("msgunfmt '" + mo + "' | msgconv -t UTF-8 -o '" + dir.file("c.po") + "'", dir.file("errors.txt")))
            << readText(dir.file("errors.txt"));
        const std::string content = readText(dir.file("c.po"));
        const po::Catalog read = po::readPo(content);
        std::vector<std::string> texts;
        for (const po::Entry& entry : read.entries) {
            // The header and untranslated entries are left out, so each slice holds only
            // translations.
            if (entry.translated() && !entry.isHeader()) texts.emplace_back(entry.msgstr);
        }
        // Each slice is the first k texts, for k from 1 up to 40 or the number of texts, whichever
        // is smaller.
        for (std::size_t k = 1; k <= 40 && k <= texts.size(); ++k) {
            const std::vector<std::string> slice(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(k));
            writeText(dir.file("in.cvs"), tableToImport(slice));
            const RunResult packing = run({"-packtxt", "in.cvs", "out.huf"});
            ASSERT_EQ(packing.exitCode, 0) << catalog << " " << k << packing.output;
            ASSERT_EQ(run({"-txt", "out.huf", "out.cvs"}).exitCode, 0);
            ++slices;
            const std::string readBack = readText(dir.file("out.cvs"));
            const std::string written = exportOf(slice);
            const std::size_t warningAt = packing.output.find("Warning: ");
            if (warningAt == std::string::npos) {
                EXPECT_EQ(readBack, written) << catalog << " " << k;
                ++exact;
                continue;
            }
            // All but the last line as written; the last one longer, and as
            // the warning quotes it.
            const std::vector<std::string> readLines = linesOf(readBack), writtenLines = linesOf(written);
            ASSERT_EQ(readLines.size(), writtenLines.size());
            EXPECT_TRUE(std::equal(writtenLines.begin(), writtenLines.end() - 1, readLines.begin()));
            // Cutting kIdFieldSize characters removes the "%12zu;" field. This works because the
            // ids here are at most 40.
            const std::string lastText = writtenLines.back().substr(kIdFieldSize);
            const std::string lastReadBack = readLines.back().substr(kIdFieldSize);
            EXPECT_TRUE(lastReadBack.starts_with(lastText) && lastReadBack != lastText) << lastReadBack;
            // The warning line runs up to its CR.
            const std::string line = packing.output.substr(warningAt, packing.output.find('\r', warningAt) - warningAt);
            const bool twoCharacters = line == warning(k, lastReadBack, kTwoCharacters);
            EXPECT_TRUE(twoCharacters || line == warning(k, lastReadBack, kTooFewEntries)) << line;
            // A table of 7 entries or more may warn only for the two-character reason.
            EXPECT_TRUE(k < 7 || twoCharacters) << catalog << " " << k;
        }
    }
    if (slices == 0) GTEST_SKIP() << "none of the catalogs is installed";
    // The count of exact slices is printed for information and is not checked.
    std::printf("%zu of %zu slices read back exactly\n", exact, slices);
}
