// The page's in-memory conversions against the command line's routines on
// files: the same bytes out, the same PO counts, and the same message for a
// damaged file.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempDir.h"
#include "vellicord/HufCsv/EntryLine.h"
#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/base/Messages.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/input/CountsLine.h"
#include "vellicord/input/InputKind.h"
#include "vellicord/modes/PackPoMode.h"
#include "vellicord/modes/TxtMode.h"
#include "vellicord/modes/po/MakePo.h"
#include "vellicord/web/HufPart.h"
#include "vellicord/web/PageTable.h"

using namespace vellicord;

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
    return converted.countsLines.value_or("(none)");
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
    EXPECT_EQ(sourceTable.kind(), vellicord::input::InputKind::TextTable);
    EXPECT_EQ(sourceTable.entries().ids, (huf::LongwordArray{1, 7, 12, 40}));

    huf::THufFile packed;
    HufCsv::CsvToHuf(packed, dir.file("source.cvs"));
    packed.SaveToFile(dir.file("source.huf"));
    EXPECT_EQ(fileOf(sourceTable.toHuf()), readBytes(dir.file("source.huf")));
    // Packing takes the entries; they are read again when asked for again.
    EXPECT_EQ(fileOf(sourceTable.toHuf()), readBytes(dir.file("source.huf")));
    EXPECT_EQ(sourceTable.entries().ids, (huf::LongwordArray{1, 7, 12, 40}));

    const web::PageTable sourceHuf(readBytes(dir.file("source.huf")));
    EXPECT_EQ(sourceHuf.kind(), vellicord::input::InputKind::Huf);
    po::makePoFileOnDisk(dir.file("source.huf"), std::nullopt, dir.file("template.pot"));
    const web::Converted poTemplate = sourceHuf.toPo(nullptr);
    EXPECT_EQ(textOf(poTemplate), readText(dir.file("template.pot")));
    EXPECT_EQ(countsOf(poTemplate), "(none)");
    const po::PoReport pairedReport =
        po::makePoFileOnDisk(dir.file("source.huf"), dir.file("translation.cvs"), dir.file("paired.po"));
    const web::Converted paired = sourceHuf.toPo(&translationTable);
    EXPECT_EQ(textOf(paired), readText(dir.file("paired.po")));
    EXPECT_EQ(countsOf(paired), vellicord::input::countsLine(pairedReport.counts));
    EXPECT_EQ(countsOf(paired), "1 translated, 0 fuzzy, 3 untranslated, 1 obsolete");

    web::PageTable poFile(readBytes(dir.file("paired.po")));
    EXPECT_EQ(poFile.kind(), vellicord::input::InputKind::Po);
    const po::PackReport packReport = po::packPoFile(dir.file("paired.po"), dir.file("paired.huf"));
    const web::Converted packedPo = poFile.toHuf();
    EXPECT_EQ(fileOf(packedPo), readBytes(dir.file("paired.huf")));
    EXPECT_EQ(countsOf(packedPo), vellicord::input::countsLine(packReport.counts));
    po::makePoFileOnDisk(dir.file("source.cvs"), dir.file("paired.po"), dir.file("updated.po"));
    EXPECT_EQ(textOf(sourceTable.toPo(&poFile)), readText(dir.file("updated.po")));
}

// The preview cuts the file's own bytes into lines where these say: after
// CR LF, a lone CR or a lone LF, the header line left out, and the last
// line's end where the file ends, with or without a break.
TEST(PageTable, LineStartsCutTheFileAsItsEntriesWereRead) {
    const struct {
        std::string_view file;
        std::vector<std::uint32_t> starts;
    } cases[] = {
        {"Head\r\n 1;a\r\n 2;bc\r\n", {6, 12, 19}},
        {"Head\n 1;a\r 2;bc\r\n 3;\n", {5, 10, 17, 21}},
        {"Head\r\n 1;no break at the end", {6, 28}},
        {"Head\r\n", {6}},
    };
    for (const auto& c : cases) {
        web::PageTable table(bytesOf(c.file));
        EXPECT_EQ(table.entries().ids.size() + 1, c.starts.size()) << c.file;
        EXPECT_EQ(table.lineStarts(), c.starts) << c.file;
    }
}

// The preview shows a PO file's strings as the file holds them, in the
// order of the entries it packs into, each with its state: a fuzzy
// entry's msgstr is not replaced by its msgid as in the packed table.
TEST(PageTable, PoColumnsHoldWhatTheFileHolds) {
    web::PageTable table(
        bytesOf("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                "msgctxt \"1\"\nmsgid \"New Game\"\nmsgstr \"Neues Spiel\"\n\n"
                "#, fuzzy\nmsgctxt \"7\"\nmsgid \"Load\"\nmsgstr \"Laden#0\"\n\n"
                "#~ msgctxt \"9\"\n#~ msgid \"Gone\"\n#~ msgstr \"Weg\"\n\n"
                "#, fuzzy\nmsgctxt \"12\"\nmsgid \"Save\"\nmsgstr \"\"\n\n"
                "msgctxt \"40\"\nmsgid \"Quit #35\"\nmsgstr \"\"\n"));
    const input::TableInput& entries = table.entries();
    const web::PoColumns& columns = table.poColumns();
    const struct {
        std::uint32_t id;
        std::u16string_view msgid;
        std::u16string_view msgstr;
        model::EntryState state;
        std::u16string_view packed;
    } expected[] = {
        {1, u"New Game", u"Neues Spiel", model::EntryState::Translated, u"Neues Spiel"},
        {7, u"Load", std::u16string_view(u"Laden\0", 6), model::EntryState::NeedsReview, u"Load"},
        {12, u"Save", u"", model::EntryState::Untranslated, u"Save"},
        {40, u"Quit #", u"", model::EntryState::Untranslated, u"Quit #"},
    };
    ASSERT_EQ(entries.ids.size(), std::size(expected));
    ASSERT_EQ(columns.states.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(entries.ids[i], expected[i].id);
        EXPECT_EQ(entries.texts[i], expected[i].packed) << expected[i].id;
        EXPECT_EQ(columns.msgids[i], expected[i].msgid) << expected[i].id;
        EXPECT_EQ(columns.msgstrs[i], expected[i].msgstr) << expected[i].id;
        EXPECT_EQ(columns.states[i], expected[i].state) << expected[i].id;
    }
}

// A JSON file's columns the same way: a removed entry is left out as it is
// from the packed table, a draft at stage 0 needs review, and a file
// without entries is refused as -pack refuses it.
TEST(PageTable, JsonColumnsHoldWhatTheFileHolds) {
    web::PageTable table(
        bytesOf("[\n{\"key\": \"1\", \"original\": \"New Game\", \"translation\": \"Neues Spiel\", \"stage\": 1},\n"
                "{\"key\": \"7\", \"original\": \"Load\", \"translation\": \"Laden\", \"stage\": 0},\n"
                "{\"key\": \"9\", \"original\": \"Gone\", \"translation\": \"Weg\", \"stage\": -1},\n"
                "{\"key\": \"12\", \"original\": \"Save\", \"translation\": \"\", \"stage\": 0}\n]\n"));
    ASSERT_EQ(table.kind(), input::InputKind::Json);
    const input::TableInput& entries = table.entries();
    const web::PoColumns& columns = table.poColumns();
    EXPECT_EQ(entries.ids, (huf::LongwordArray{1, 7, 12}));
    EXPECT_EQ(columns.msgids, (huf::WideStringArray{u"New Game", u"Load", u"Save"}));
    EXPECT_EQ(columns.msgstrs, (huf::WideStringArray{u"Neues Spiel", u"Laden", u""}));
    EXPECT_EQ(columns.states,
              (std::vector<model::EntryState>{model::EntryState::Translated, model::EntryState::NeedsReview,
                                              model::EntryState::Untranslated}));
    EXPECT_EQ(countsOf(table.toHuf()), "1 translated, 1 needs review, 1 untranslated, 1 removed");

    web::PageTable empty(bytesOf("[]"));
    EXPECT_EQ(messageOf([&] { empty.toHuf(); }),
              "the JSON file holds no entries; packed, it would leave the game without texts. Nothing was written");
}

// A compiled MO file is told by its magic in either byte order, and by
// nothing less.
TEST(MoFile, ToldByItsMagicInEitherByteOrder) {
    const struct {
        std::vector<std::uint8_t> head;
        bool mo;
    } cases[] = {
        {{0xde, 0x12, 0x04, 0x95, 0, 0, 0, 0}, true},
        {{0x95, 0x04, 0x12, 0xde, 0, 0, 0, 0}, true},
        {{0xde, 0x12, 0x04, 0x95}, true},
        {{0xde, 0x12, 0x04}, false},
        {{0x12, 0xde, 0x95, 0x04}, false},
        {bytesOf("CLFB"), false},
        {bytesOf("msgid \"\""), false},
        {{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(input::isMoFile(c.head), c.mo) << c.head.size();
    EXPECT_EQ(messages::moFile("de.mo"),
              "de.mo is a compiled MO file, not a PO file or a table: gettext's msgunfmt turns it back into a PO "
              "file (msgunfmt de.mo -o de.po)");
    EXPECT_EQ(messages::moFile("po.d/messages"),
              "po.d/messages is a compiled MO file, not a PO file or a table: gettext's msgunfmt turns it back into "
              "a PO file (msgunfmt po.d/messages -o po.d/messages.po)");
}

// However many parts the page's workers cut a HUF file into, the parts
// joined are the file -txt writes, and their ids the file's.
TEST(HufPart, PartsJoinedAreTheTextTable) {
    TempDir dir;
    // An empty table and a one-entry table leave parts with nothing to do.
    for (const int lineCount : {0, 1, 3000}) {
        std::string table = "Do not remove first line\r\n";
        for (int line = 0; line < lineCount; ++line) {
            table += std::to_string(line * 7) + ";Line " + std::to_string(line) + (line % 5 ? " #35 tab#9x" : "") +
                     (line % 11 ? "" : " \xE4\xB8\xAD") + "\r\n";
        }
        writeText(dir.file("large.cvs"), table);
        huf::THufFile packed;
        HufCsv::CsvToHuf(packed, dir.file("large.cvs"));
        packed.SaveToFile(dir.file("large.huf"));
        modes::HufFileToCsv(dir.file("large.huf"), dir.file("unpacked.cvs"));
        const std::string expected = readText(dir.file("unpacked.cvs"));
        const std::vector<std::uint8_t> huf = readBytes(dir.file("large.huf"));
        for (const std::size_t parts : {1u, 2u, 3u, 4u, 7u}) {
            SCOPED_TRACE(testing::Message() << lineCount << " entries, " << parts << " parts");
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
}

// However small the chunks a worker takes its part in, they hold whole
// lines, follow each other entry by entry, and joined are the part.
TEST(HufPart, ChunksJoinedAreThePart) {
    TempDir dir;
    std::string table = "Do not remove first line\r\n";
    // Several runs of entries for each part.
    for (int line = 0; line < 40000; ++line) {
        table += std::to_string(line) + ";Text " + std::string(static_cast<std::size_t>(line % 8), 'x') + "\r\n";
    }
    writeText(dir.file("chunks.cvs"), table);
    huf::THufFile packed;
    HufCsv::CsvToHuf(packed, dir.file("chunks.cvs"));
    packed.SaveToFile(dir.file("chunks.huf"));
    const std::vector<std::uint8_t> huf = readBytes(dir.file("chunks.huf"));
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{100000}, SIZE_MAX}) {
        for (std::size_t part = 0; part < 2; ++part) {
            SCOPED_TRACE(testing::Message() << bytes << " bytes, part " << part);
            const web::HufPart whole = web::formatHufPart(huf, part, 2);
            web::HufPartLines lines(huf, part, 2);
            std::vector<std::uint8_t> joined;
            std::size_t next = whole.first;
            std::size_t chunks = 0;
            while (lines.next(bytes)) {
                const web::HufChunk& chunk = lines.chunk();
                ++chunks;
                EXPECT_EQ(chunk.first, next);
                EXPECT_EQ(chunk.starts.front(), part == 0 && chunks == 1 ? HufCsv::kHeaderLine.size() : 0);
                EXPECT_EQ(chunk.starts.back(), chunk.lines.size());
                for (std::size_t k = 1; k < chunk.starts.size(); ++k) EXPECT_EQ(chunk.lines[chunk.starts[k] - 1], '\n');
                next += chunk.starts.size() - 1;
                joined.insert(joined.end(), chunk.lines.begin(), chunk.lines.end());
            }
            EXPECT_EQ(next, whole.end);
            EXPECT_EQ(joined, whole.lines);
            // One chunk for each run at the least size, one for the whole
            // part at the largest.
            if (bytes == 0) {
                EXPECT_GT(chunks, 1u);
            } else if (bytes == SIZE_MAX) {
                EXPECT_EQ(chunks, 1u);
            }
        }
    }
}

// A part formatted from only the bytes it asks for, read as a worker reads
// them, its stream piece by piece with chunks formatted in between: every
// byte of its copy of the file not yet read is junk.
struct ReadPart {
    std::string lines;
    huf::LongwordArray ids;
    std::string message;
    std::uint64_t bytesRead = 0;
};

ReadPart readPart(const std::vector<std::uint8_t>& huf, std::size_t part, std::size_t parts) {
    std::vector<std::uint8_t> copy(huf.size(), 0xA5);
    ReadPart read;
    const auto take = [&](std::uint64_t from, std::uint64_t to) {
        for (std::uint64_t at = from; at < to; ++at) copy.at(at) = huf.at(at);
        read.bytesRead += to > from ? to - from : 0;
    };
    std::uint64_t head = 0;
    for (std::uint64_t need; (need = web::hufHeadBytes(std::span(copy).first(head), huf.size())) > head; head = need) {
        take(head, need);
    }
    take(web::hufTailStart(std::span(copy).first(head), huf.size()), huf.size());
    // Pieces of an odd size cut runs and entries anywhere.
    constexpr std::uint64_t kPieceBytes = 61;
    constexpr std::size_t kChunkBytes = 5000;
    try {
        web::HufPartLines lines(copy, part, parts);
        const web::ByteRange stream = lines.streamBytes();
        std::uint64_t readTo = stream.from;
        for (web::HufPartLines::Step step; (step = lines.next(kChunkBytes, readTo)) != web::HufPartLines::Step::done;) {
            if (step == web::HufPartLines::Step::chunk) {
                read.lines.append(lines.chunk().lines.begin(), lines.chunk().lines.end());
                continue;
            }
            if (readTo == stream.to) {
                read.message = "more bytes asked for than the part's stream";
                break;
            }
            take(readTo, std::min(stream.to, readTo + kPieceBytes));
            readTo = std::min(stream.to, readTo + kPieceBytes);
        }
        read.ids.assign(lines.ids().begin(), lines.ids().end());
    } catch (const std::exception& error) {
        read.message = error.what();
    }
    return read;
}

// A worker reads the headers, the entry table and its own share of the
// packed stream, and from them makes the same part as from the whole file;
// a damaged file fails with the same message as -txt, whatever part of it
// the damage is in.
TEST(HufPart, PartsReadOnlyTheBytesTheyNeed) {
    TempDir dir;
    std::string table = "Do not remove first line\r\n";
    for (int line = 0; line < 8000; ++line) {
        table += std::to_string(line * 3) + ";Entry " + std::to_string(line) + (line % 7 ? " text" : " #35") +
                 ": the quick brown fox jumps over the lazy dog\r\n";
    }
    writeText(dir.file("read.cvs"), table);
    huf::THufFile packed;
    HufCsv::CsvToHuf(packed, dir.file("read.cvs"));
    packed.SaveToFile(dir.file("read.huf"));
    const std::vector<std::uint8_t> huf = readBytes(dir.file("read.huf"));
    for (const std::size_t parts : {1u, 2u, 3u}) {
        std::uint64_t bytesRead = 0;
        for (std::size_t part = 0; part < parts; ++part) {
            SCOPED_TRACE(testing::Message() << "part " << part << " of " << parts);
            const web::HufPart whole = web::formatHufPart(huf, part, parts);
            const ReadPart read = readPart(huf, part, parts);
            EXPECT_EQ(read.message, "");
            EXPECT_EQ(read.lines, std::string(whole.lines.begin(), whole.lines.end()));
            EXPECT_EQ(read.ids, whole.ids);
            bytesRead += read.bytesRead;
        }
        // Each part reads the headers (in one piece of at least 64 KiB) and
        // the entry table; the stream is shared out, give or take a few
        // bytes at each cut.
        const auto stream = static_cast<std::uint64_t>(packed.dataSize);
        EXPECT_LE(bytesRead, stream + parts * (64 * 1024 + (huf.size() - stream) + 16));
    }

    // Damaged headers, tree, stream size, entry table; a tree that fails on
    // some bits, so that every part reads the whole stream to find the
    // entry -txt fails on first.
    const std::size_t nodeCount = packed.nodes.size();
    const std::size_t tableStart = huf.size() - packed.table.size() * huf::kEntryRecordSize;
    const std::size_t dataSizeAt = huf::kFileHeaderSize + huf::kArchiveHeaderSize + nodeCount * huf::kNodeRecordSize +
                                   packed.nodes2.size() * huf::kNode2RecordSize + 8;
    const auto changed = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> damaged = huf;
        std::copy(bytes.begin(), bytes.end(), damaged.begin() + static_cast<std::ptrdiff_t>(at));
        return damaged;
    };
    std::vector<std::uint8_t> cut = huf;
    cut.resize(tableStart + 13);
    const std::size_t rootChild1 =
        huf::kFileHeaderSize + huf::kArchiveHeaderSize + std::size_t{packed.rootIndex} * huf::kNodeRecordSize + 10;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } damaged[] = {
        {"short", std::vector<std::uint8_t>(huf.begin(), huf.begin() + 20)},
        {"node counts", changed(huf::kFileHeaderSize + 4, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"stream size", changed(dataSizeAt, {0xF0, 0xFF, 0xFF, 0x7F})},
        {"negative stream size", changed(dataSizeAt, {0xF0, 0xFF, 0xFF, 0xFF})},
        {"cut entry table", cut},
        {"offsets", changed(tableStart + 12, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"tree", changed(rootChild1, {0x00, 0x70})},
    };
    for (const auto& file : damaged) {
        writeBytes(dir.file("damaged.huf"), file.bytes);
        const std::string expected =
            messageOf([&] { modes::HufFileToCsv(dir.file("damaged.huf"), dir.file("damaged.cvs")); });
        ASSERT_NE(expected, "(no failure)") << file.name;
        for (std::size_t part = 0; part < 2; ++part) {
            SCOPED_TRACE(testing::Message() << file.name << ", part " << part);
            EXPECT_EQ(readPart(file.bytes, part, 2).message, expected);
        }
    }
}

TEST(PageTable, FailsWithTheCommandLinesMessages) {
    TempDir dir;
    writeText(dir.file("source.cvs"), kSource);
    huf::THufFile packed;
    HufCsv::CsvToHuf(packed, dir.file("source.cvs"));
    packed.SaveToFile(dir.file("source.huf"));
    std::vector<std::uint8_t> cut = readBytes(dir.file("source.huf"));
    cut.erase(cut.end() - 5, cut.end());

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::function<void(const std::string&)> commandLine;
    };
    const auto unpack = [&dir](const std::string& file) { modes::HufFileToCsv(file, dir.file("out.cvs")); };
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
