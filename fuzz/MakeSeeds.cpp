// Writes the seed corpora of the harnesses, all made by the converter's
// own writer and export from a handful of tables, plus hand-made damage at
// the places the reader must refuse, so that fuzzing starts from inputs that
// already reach deep into each format. Run it as
//     make_fuzz_seeds fuzz/corpus
// after a change to a format; inputs that fuzzing found are kept beside the
// seeds under their own names and are not touched.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TableInput.h"
#include "support/XlsxParts.h"
#include "testing/DamagedFiles.h"
#include "testing/RandomTable.h"
#include "vellicord/HufCsv/HufCsv.h"
#include "vellicord/base/Error.h"
#include "vellicord/huf/HufFile.h"
#include "vellicord/json/JsonWriter.h"
#include "vellicord/modes/po/MakePo.h"
#include "vellicord/xlsx/Workbook.h"

using namespace vellicord;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kLargestSeed = 64 * 1024;

struct NamedTable {
    const char* name;
    HufCsv::TextTable table;
};

// A dozen entries of what tends to break a table, as the property tests
// make them.
HufCsv::TextTable randomTable() {
    testing_tables::TableRecipe recipe = testing_tables::hostileRecipe();
    recipe.entries = 12;
    recipe.seed = 2026;
    testing_tables::RandomTable made = testing_tables::randomTable(recipe);
    return {std::move(made.ids), std::move(made.texts)};
}

std::vector<NamedTable> tables() {
    std::u16string skewed;
    std::size_t count = 1, previous = 0;
    for (char16_t letter = u'a'; letter <= u'j'; ++letter) {
        skewed.append(count, letter);
        count += std::exchange(previous, count);
    }
    std::u16string wide;
    for (char16_t unit = 0x4E00; unit < 0x4E00 + 120; ++unit) wide.push_back(unit);
    return {
        {"greetings",
         {{42, 7, huf::kReservedId1, 99},
          {u"Hello, world!", u"caf\u00E9 # two\nlines \u4E2D", u"",
           u"The quick brown fox jumps over the lazy dog, 0123456789"}}},
        {"abracadabra", {{1}, {u"abracadabra"}}},
        {"empty-texts", {{1, 2}, {u"", u""}}},
        {"controls",
         {{5, 6, 0xFFFFFFFF, huf::kReservedId2},
          {std::u16string(u"\0\t\r\n#0#35;x", 11), u"\U0001F600\xD800 #9#10#13", u"ab", u"reserved"}}},
        {"one-bit-codes", {{1}, {u"abba"}}},
        {"skewed", {{1, 2}, {skewed, u"jihgfedcba"}}},
        {"wide", {{1, 2, 3}, {wide.substr(0, 40), wide.substr(40, 40), wide.substr(80)}}},
        {"random", randomTable()},
    };
}

Bytes packed(const HufCsv::TextTable& table, std::uint16_t node2Records = 0) {
    huf::THufFile file;
    file.setStringTable(table.ids, table.texts);
    file.node2Count = node2Records;
    file.nodes2.resize(node2Records);
    for (std::uint16_t i = 0; i < node2Records; ++i) file.nodes2[i].bytes.fill(static_cast<std::uint8_t>(i + 1));
    huf::MemoryStream stream;
    file.Save(stream);
    return {stream.bytes().begin(), stream.bytes().end()};
}

void write(const std::filesystem::path& file, const void* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
        std::exit(1);
    }
}

void writeHufSeeds(const std::filesystem::path& folder) {
    for (const NamedTable& named : tables()) {
        const Bytes file = packed(named.table);
        write(folder / ("seed-" + std::string(named.name) + ".huf"), file.data(), file.size());
    }
    const Bytes node2 = packed(tables()[1].table, 2);
    write(folder / "seed-node2-records.huf", node2.data(), node2.size());

    // The damaged files the tests go through; the few large ones stay out,
    // as fuzzing starts best from small inputs.
    for (const testing_support::DamagedFile& damaged : testing_support::damagedHufFiles()) {
        if (damaged.bytes.size() > kLargestSeed) continue;
        write(folder / ("damaged-" + testing_support::fileNameOf(damaged) + ".huf"), damaged.bytes.data(),
              damaged.bytes.size());
    }
}

void writeCsvSeeds(const std::filesystem::path& folder) {
    for (const NamedTable& named : tables()) {
        const std::string text = HufCsv::formatTextTable(named.table.ids, named.table.texts);
        write(folder / ("seed-" + std::string(named.name) + ".cvs"), text.data(), text.size());
    }
    const std::vector<std::pair<const char*, std::string>> handMade = {
        {"header-only", "Do not remove first line"},
        {"ids", "H\r\n  $2A;hex\r\n0x2a ;hex\r\nx2A;hex\r\n-1;minus\r\n+42;plus\r\n-9223372036854775808;least\r\n"},
        {"line-breaks", "H\r1;cr\n2;lf\r\n3;crlf"},
        {"escapes", "H\r\n1;#0#9#10#13#35 #1 # #\r\n2; ; blanks ; \r\n"},
        {"four-byte-utf8", "H\n1;\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF\n2;\xC0\x80\xED\xA0\x80\n"},
        {"bad-id", "H\r\n1;ok\r\nabc;bad\r\n"},
        {"bad-utf8", "H\r\n1;ab\xFF\r\n2;\xE4\xB8\r\n"},
        {"unpackable", "H\r\n1;\xEF\xBF\xBF\r\n"},
        {"utf16", std::string("\xFF\xFEH\0\r\0\n\0", 8)},
        {"nul-byte", std::string("H\r\n1;a\0b\r\n", 10)},
    };
    for (const auto& [name, text] : handMade) {
        write(folder / ("seed-" + std::string(name) + ".cvs"), text.data(), text.size());
    }
}

// PO files as -po writes them from the tables above, as gettext's tools
// rewrite them where those are installed (wrapped, fuzzy marks, merged),
// and by hand in the forms other editors write: CR LF, a byte-order mark,
// obsolete entries, previous strings, every escape; and a few faults.
void writePoSeeds(const std::filesystem::path& folder) {
    // Each table as a template, and beside the greetings as its translation
    // (the greetings beside the abracadabra), which pairs some entries and
    // leaves others obsolete; a table with a lone surrogate has no PO file.
    const std::vector<NamedTable> all = tables();
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Bytes source = packed(all[k].table);
        const Bytes translation = packed(all[k == 0 ? 1 : 0].table);
        const std::string name = "seed-" + std::string(all[k].name);
        try {
            const std::string pot = po::makePoFile(source, std::nullopt).text;
            const std::string pairs = po::makePoFile(source, translation).text;
            write(folder / (name + ".pot"), pot.data(), pot.size());
            write(folder / (name + ".po"), pairs.data(), pairs.size());
        } catch (const Error&) {
            continue;
        }
    }
    const std::string header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    const std::vector<std::pair<const char*, std::string>> handMade = {
        {"crlf-bom", "\xEF\xBB\xBF" + header + "msgctxt \"1\"\r\nmsgid \"a\"\r\nmsgstr \"b\"\r\n"},
        {"escapes",
         header + "msgctxt \"2\"\nmsgid \"\\a\\b\\f\\v\\t\\r\\n\\\"\\\\\\101\\x42\\303\\251\"\nmsgstr \"\"\n"},
        {"comments",
         header + "# translator\n#\n#. extracted\n#: ref.c:1\n#, fuzzy, c-format\n#| msgctxt \"3\"\n#| msgid \"old\"\n"
                  "msgctxt \"3\"\nmsgid \"\"\n\"new \"\n\"text\"\nmsgstr \"neu\"\n"},
        {"obsolete", header + "#~| msgid \"older\"\n#~ msgctxt \"4\"\n#~ msgid \"gone\"\n#~ msgstr \"\"\n#~ \"weg\"\n"},
        {"no-header", "msgctxt \"5 (2)\"\nmsgid \"x\" \"y\"\nmsgstr \"#0#35\"\n"},
        {"plural", header + "msgctxt \"6\"\nmsgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"\"\n"},
        {"duplicate-context",
         header + "msgctxt \"7\"\nmsgid \"a\"\nmsgstr \"\"\n\nmsgctxt \"7\"\nmsgid \"b\"\nmsgstr \"\"\n"},
        {"no-context", header + "msgid \"a\"\nmsgstr \"b\"\n"},
        {"bad-utf8", header + "msgctxt \"8\"\nmsgid \"\xC3\"\nmsgstr \"\"\n"},
        {"unclosed", header + "msgctxt \"9\"\nmsgid \"a\nmsgstr \"\"\n"},
        {"latin1", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n"},
    };
    for (const auto& [name, text] : handMade) {
        write(folder / ("seed-" + std::string(name) + ".po"), text.data(), text.size());
    }
#ifndef _WIN32
    // What gettext's tools make of the files above, where they are here.
    if (std::system("msgcat --version >/dev/null 2>&1") != 0) return;
    const std::string greetings = (folder / "seed-greetings.po").string();
    const std::string wide = (folder / "seed-wide.po").string();
    const std::pair<const char*, std::string> rewrites[] = {
        {"msgcat-w40", "msgcat -w 40 -o '%o' '" + greetings + "'"},
        {"msgcat-w79", "msgcat -w 79 -o '%o' '" + wide + "'"},
        {"msgattrib-set-fuzzy", "msgattrib --set-fuzzy -o '%o' '" + greetings + "'"},
        {"msgattrib-only-obsolete", "msgattrib --only-obsolete -o '%o' '" + greetings + "'"},
        {"msgmerge",
         "msgmerge --previous -q -o '%o' '" + greetings + "' '" + (folder / "seed-wide.pot").string() + "'"},
    };
    for (const auto& [name, command] : rewrites) {
        std::string line = command;
        line.replace(line.find("%o"), 2, (folder / ("seed-" + std::string(name) + ".po")).string());
        if (std::system(line.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", line.c_str());
    }
#endif
}

void writeRoundTripSeeds(const std::filesystem::path& folder) {
    for (const NamedTable& named : tables()) {
        const std::vector<std::uint8_t> input = fuzzing::encodeTableInput(named.table);
        write(folder / ("seed-" + std::string(named.name)), input.data(), input.size());
    }
}

// Workbooks as -xlsx writes them from the tables above (each text as the
// source, reversed as the translation), and by hand as other programs lay
// them out: stored entries (which mutations reach as XML), data
// descriptors, ZIP64, shared strings with rich text, cells without
// references, columns in another order, a team's own column and sheet.
void writeXlsxSeeds(const std::filesystem::path& folder) {
    for (const NamedTable& named : tables()) {
        std::vector<vellicord::xlsx::Row> rows;
        for (std::size_t k = 0; k < named.table.ids.size(); ++k) {
            const std::u16string text(named.table.texts[k]);
            rows.push_back({named.table.ids[k], text, std::u16string(text.rbegin(), text.rend()), u"", u"",
                            vellicord::xlsx::RowStatus::Translated});
        }
        std::vector<vellicord::xlsx::Row> removed(rows.begin(), rows.begin() + 1);
        removed[0].status = vellicord::xlsx::RowStatus::NeedsReview;
        removed[0].previousSource = u"old";
        const Bytes file = vellicord::xlsx::writeWorkbook(rows, removed);
        write(folder / ("seed-" + std::string(named.name) + ".xlsx"), file.data(), file.size());
    }
    const std::string shared =
        "<sst><si><t>id</t></si><si><r><t>sou</t></r><r><t>rce</t></r><rPh><t>x</t></rPh></si>"
        "<si><t>_xD83D__xDE00_ &amp; _x000D_</t></si></sst>";
    const std::string sheet = testing_support::sheetXml(
        "<row><c t=\"inlineStr\"><is><t>note</t></is></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>0</v></c>"
        "<c t=\"inlineStr\"><is><t>Translation</t></is></c></row>"
        "<row><c/><c t=\"s\"><v>2</v></c><c><v>42</v></c><c t=\"b\"><v>1</v></c></row>"
        "<row r=\"5\"><c r=\"B5\" t=\"str\"><f>1</f><v>f</v></c><c r=\"C5\" t=\"inlineStr\"><is><t>7</t></is></c>"
        "<c r=\"D5\" s=\"1\"><v>1.5</v></c></row>");
    const std::string styles = "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    const std::vector<std::pair<const char*, testing_support::ZipLayout>> layouts = {
        {"stored", {false, false, false}},
        {"descriptors", {true, true, false}},
        {"zip64-stored", {false, false, true}},
    };
    for (const auto& [name, layout] : layouts) {
        const Bytes file =
            testing_support::zipOf(testing_support::workbookParts({{"Sheet1", sheet}}, shared, styles), layout);
        write(folder / ("seed-" + std::string(name) + ".xlsx"), file.data(), file.size());
    }
    // A start tag of many distinct attributes, past the few the tokenizer
    // compares pair by pair; mutations make some of them the same.
    std::string attributes = "<row r=\"2\"";
    for (int k = 0; k < 3000; ++k) attributes += " a" + std::to_string(k) + "=\"\"";
    const Bytes many = testing_support::zipOf(
        testing_support::workbookParts(
            {{"entries",
              testing_support::sheetXml("<row><c t=\"inlineStr\"><is><t>id</t></is></c><c t=\"inlineStr\"><is>"
                                        "<t>source</t></is></c><c t=\"inlineStr\"><is><t>translation</t></is>"
                                        "</c></row>" +
                                        attributes + "><c><v>1</v></c></row>")}}),
        {false, false, false});
    write(folder / "seed-many-attributes.xlsx", many.data(), many.size());

    // A workbook a team added to: a column of its own (on "removed" too, a
    // formula and a number in it, a value under no header) and a glossary
    // of texts, a number, a boolean, a formula, a style and merged cells.
    const auto text = [](const std::string& cell, const std::string& value) {
        return "<c r=\"" + cell + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
    };
    const std::string header = "<row r=\"1\">" + text("A1", "id") + text("B1", "source") + text("C1", "translation") +
                               text("H1", "context") + "</row>";
    const Bytes team = testing_support::zipOf(
        testing_support::workbookParts(
            {{"entries", testing_support::sheetXml(header + "<row r=\"2\">" + text("A2", "1") + text("B2", "Hi") +
                                                   text("H2", "menu") + "</row><row r=\"3\">" + text("A3", "2") +
                                                   "<c r=\"H3\" t=\"str\"><f>\"a\"</f><v>a</v></c>" +
                                                   text("J3", "loose") + "</row>")},
             {"removed", testing_support::sheetXml(header + "<row r=\"2\">" + text("A2", "3") + text("C2", "Weg") +
                                                   "<c r=\"H2\"><v>7</v></c></row>")},
             {"glossary",
              "<worksheet><cols><col min=\"1\" max=\"1\" width=\"30\" customWidth=\"1\"/></cols><sheetData>"
              "<row r=\"1\">" +
                  text("A1", "term") +
                  "<c r=\"B1\" t=\"s\"><v>1</v></c></row><row r=\"3\"><c r=\"A3\"><v>-1.5E3</v>"
                  "</c><c r=\"C3\" t=\"b\"><v>1</v></c><c r=\"D3\"><f>1+1</f><v>2</v></c><c r=\"E3\" s=\"1\">"
                  "<v>45000</v></c></row></sheetData><mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/>"
                  "</mergeCells><hyperlinks/></worksheet>"}},
            shared, styles),
        {false, false, false});
    write(folder / "seed-team.xlsx", team.data(), team.size());
}

// JSON files as the writer makes them from the tables above (each text as
// the source, reversed as the translation, every stage among them), and by
// hand as Python and ParaTranz lay them out, with damage the reader refuses.
void writeJsonSeeds(const std::filesystem::path& folder) {
    for (const NamedTable& named : tables()) {
        std::string text;
        json::JsonWriter writer([&text](std::string_view block) { text += block; });
        std::vector<model::Entry> removed;
        for (std::size_t i = 0; i < named.table.ids.size(); ++i) {
            model::Entry entry;
            entry.id = named.table.ids[i];
            entry.source = named.table.texts[i];
            entry.translation.assign(entry.source.rbegin(), entry.source.rend());
            entry.needsReview = i % 3 == 1;
            if (entry.needsReview) entry.previousSource = u"earlier";
            if (i % 4 == 3) {
                removed.push_back(entry);
            } else {
                writer.write(entry);
            }
        }
        writer.finish(removed);
        write(folder / ("seed-" + std::string(named.name) + ".json"), text.data(), text.size());
    }
    const std::vector<std::pair<const char*, std::string>> handMade = {
        {"python-indent",
         "[\n  {\n    \"key\": \"1\",\n    \"original\": \"a\\u00e9\\ud800\",\n    \"translation\": \"b\",\n"
         "    \"stage\": 1,\n    \"context\": \"\"\n  }\n]"},
        {"paratranz",
         "\xEF\xBB\xBF[{\"key\": \"2 (2)\", \"original\": \"x\", \"translation\": \"y\", \"stage\": 9, "
         "\"id\": 7, \"extra\": {\"a\": [1, 2.5, null, true]}}]"},
        {"hand-made", "[{\"key\": \"3\", \"translation\": \"z\", \"stage\": 3}, {\"key\": \"4\"}]"},
        {"object", "{\"key\": \"1\"}"},
        {"bad-key", "[{\"key\": \"1 (0)\"}]"},
        {"bad-utf8", "[{\"key\": \"1\", \"original\": \"\xC3\"}]"},
        {"deep", "[{\"key\": \"1\", \"x\": [[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]}]"},
    };
    for (const auto& [name, text] : handMade) {
        write(folder / ("seed-" + std::string(name) + ".json"), text.data(), text.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const char* harness : {"huf_open", "csv_import", "pack_round_trip", "po_read", "xlsx_read", "json_read"}) {
        std::filesystem::create_directories(root / harness);
    }
    writeHufSeeds(root / "huf_open");
    writeCsvSeeds(root / "csv_import");
    writeRoundTripSeeds(root / "pack_round_trip");
    writePoSeeds(root / "po_read");
    writeXlsxSeeds(root / "xlsx_read");
    writeJsonSeeds(root / "json_read");
    return 0;
}
