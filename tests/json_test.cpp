// The JSON format: the writer's exact bytes, the reader's refusals with
// their exact messages, and Python's json module as the oracle: it reads
// our files to the code unit, and what it writes (escaped or raw UTF-8,
// indented or on one line) reads back to the same entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "vellicord/base/Error.h"
#include "vellicord/json/JsonReader.h"
#include "vellicord/json/JsonWriter.h"
#include "vellicord/model/Context.h"

using namespace vellicord;
using testing_support::TempDir;

namespace {

// Builds an entry from its id, k, source and translation, leaving every other field at its
// default. The key the writer prints is "id" when k is 1 and "id (k)" otherwise, as kSampleJson
// shows.
model::Entry entry(std::uint32_t id, std::uint32_t k, std::u16string source, std::u16string translation) {
    model::Entry made;
    made.id = id;
    made.k = k;
    made.source = std::move(source);
    made.translation = std::move(translation);
    return made;
}

// The active entries are written one at a time and the removed ones are handed to finish. A reader
// gives them back active first, then removed, and expectSameEntries checks them in that order.
struct Sample {
    std::vector<model::Entry> active;
    std::vector<model::Entry> removed;
};

// What needs escaping or exact code units: line breaks and quotes, NUL and
// other controls, DEL, lone halves of both kinds, a pair, two- and
// three-byte characters.
Sample sample() {
    Sample made;
    made.active.push_back(entry(1, 1, u"Hello", u"Hallo"));
    // Id 2 a second time, so the entry after this one is the second with id 2 and gets the key "2
    // (2)".
    made.active.push_back(entry(2, 1, u"Line\r\none \"q\" \\ \t/", u""));
    // The writer puts notes in the "context" field.
    made.active.back().notes = u"a note";
    made.active.push_back(
        entry(2, 2, std::u16string(u"nul\0 bell\x07 \x7F", 12), u"lone \xD800 \xDC00 pair \U0001F600 \u00E9 \u4E2D"));
    // needsReview makes this entry stage 2, and a previousSource adds the "previous" field, which
    // is written only when set.
    made.active.back().needsReview = true;
    made.active.back().previousSource = u"old";
    // The largest id a std::uint32_t holds, and removed, so it is written with stage -1 in the
    // list given to finish.
    made.removed.push_back(entry(4294967295u, 3, u"gone", u"weg"));
    made.removed.back().removed = true;
    return made;
}

const std::string kSampleJson =
    "[\n"
    "{\"key\": \"1\", \"original\": \"Hello\", \"translation\": \"Hallo\", \"stage\": 1, \"context\": \"\"},\n"
    "{\"key\": \"2\", \"original\": \"Line\\r\\none \\\"q\\\" \\\\ \\t/\", \"translation\": \"\", \"stage\": 0, "
    "\"context\": \"a note\"},\n"
    "{\"key\": \"2 (2)\", \"original\": \"nul\\u0000 bell\\u0007 \x7F\", \"translation\": \"lone \\uD800 \\uDC00 "
    "pair \xF0\x9F\x98\x80 \xC3\xA9 \xE4\xB8\xAD\", \"stage\": 2, \"context\": \"\", \"previous\": \"old\"},\n"
    "{\"key\": \"4294967295 (3)\", \"original\": \"gone\", \"translation\": \"weg\", \"stage\": -1, \"context\": "
    "\"\"}\n"
    "]\n";

// Joins every block the writer hands out into one string. Each active entry is written first, then
// finish closes the list with the removed entries, so finish must come last.
std::string written(const Sample& entries) {
    std::string out;
    json::JsonWriter writer([&out](std::string_view block) { out += block; });
    for (const model::Entry& one : entries.active) writer.write(one);
    writer.finish(entries.removed);
    return out;
}

// Views the text's bytes as std::uint8_t. The file name defaults to "de.json", which is the name
// every refusal message in these tests names.
model::Translation read(std::string_view text, std::string_view fileName = "de.json") {
    return json::readJson({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, fileName);
}

void expectSameEntries(const model::Translation& got, const Sample& expected) {
    // Active and removed entries combined, in the order the reader gives them back.
    std::vector<model::Entry> all = expected.active;
    all.insert(all.end(), expected.removed.begin(), expected.removed.end());
    ASSERT_EQ(got.entries.size(), all.size());
    // A file read as JSON must never come back marked plain.
    EXPECT_FALSE(got.plain);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const model::Entry& a = got.entries[i];
        const model::Entry& b = all[i];
        EXPECT_EQ(a.id, b.id) << i;
        EXPECT_EQ(a.k, b.k) << i;
        EXPECT_EQ(a.source, b.source) << i;
        EXPECT_EQ(a.translation, b.translation) << i;
        EXPECT_EQ(a.previousSource, b.previousSource) << i;
        EXPECT_EQ(a.notes, b.notes) << i;
        EXPECT_EQ(a.needsReview, b.needsReview) << i;
        EXPECT_EQ(a.removed, b.removed) << i;
    }
}

// Uses /usr/bin/python3 if it exists, otherwise whatever python3 is on the PATH.
std::string python() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Writes each UTF-16 code unit as four lowercase hex digits, high nibble first. This is the same
// form as Python's text.encode('utf-16-be', 'surrogatepass').hex(), so lone halves compare too.
// For example, u"A" gives "0041" and U+1F600 gives "d83dde00".
std::string hexUnits(std::u16string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char16_t unit : text) {
        // Shifts 12, 8, 4 and 0 pick the four nibbles from high to low.
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
    }
    return out;
}

}  // namespace

TEST(JsonWriter, WritesOneObjectPerLineExactToTheCodeUnit) {
    EXPECT_EQ(written(sample()), kSampleJson);
    // With no entries at all, the whole output is "[]\n".
    EXPECT_EQ(written({}), "[]\n");
}

TEST(JsonWriter, ALargeTextGetsABlockOfItsOwn) {
    Sample large;
    large.active.push_back(entry(5, 1, std::u16string(3'000'000, u'\xD800'), u"x"));
    std::vector<std::size_t> blocks;
    std::string out;
    json::JsonWriter writer([&](std::string_view block) {
        blocks.push_back(block.size());
        out += block;
    });
    writer.write(large.active[0]);
    writer.finish({});
    // At least two blocks are handed out, and the text still reads back unchanged when they are
    // joined.
    EXPECT_GT(blocks.size(), 1u);
    expectSameEntries(read(out), large);
}

TEST(JsonReader, ReadsWhatTheWriterWrote) {
    const model::Translation got = read(kSampleJson);
    expectSameEntries(got, sample());
    std::vector<std::size_t> lines;
    for (const model::Entry& one : got.entries) lines.push_back(one.line);
    EXPECT_EQ(lines, (std::vector<std::size_t>{2, 3, 4, 5}));
}

TEST(JsonReader, TakesHandMadeAndParaTranzFiles) {
    // A UTF-8 byte order mark, leading spaces, fields in any order, unknown fields with nested
    // values, a null original, stages 3, 5 and 9, and an entry with no stage.
    const std::string text =
        "\xEF\xBB\xBF  [ {\"key\": \"7\", \"translation\": \"a\", \"stage\": 3},\n"
        "  {\"stage\": 5, \"key\": \"8 (1)\", \"translation\": \"b\", \"id\": 99, \"extra\": [{\"x\": [1, null]}, "
        "true]},\n"
        "  {\"key\": \"9\", \"translation\": \"c\", \"stage\": 9, \"original\": null},\n"
        "  {\"key\": \"10\", \"translation\": \"draft\", \"stage\": 0},\n"
        "  {\"key\": \"11\", \"translation\": \"\"}\n"
        "]";
    const model::Translation got = read(text);
    ASSERT_EQ(got.entries.size(), 5u);
    std::vector<model::EntryState> states;
    for (const model::Entry& one : got.entries) states.push_back(one.state());
    using enum model::EntryState;
    // Stages 3, 5 and 9 count as translated. Stage 0 with a non-empty translation is needs review,
    // and no stage with an empty translation is untranslated.
    EXPECT_EQ(states, (std::vector<model::EntryState>{Translated, Translated, Translated, NeedsReview, Untranslated}));
    // The id comes from the key "8 (1)"; the "id" field (99) is ignored.
    EXPECT_EQ(got.entries[1].id, 8u);
    EXPECT_EQ(got.entries[1].k, 1u);
    // An "original" of null reads as an empty source.
    EXPECT_EQ(got.entries[2].source, u"");
    EXPECT_EQ(got.entries[3].line, 4u);
}

TEST(JsonReader, RefusesWithFileLineAndColumn) {
    const std::string inFile = "Error in line ";
    const std::string notUtf8 =
        "the file is not UTF-8 (an editor may have saved it as Latin-1 or Windows ANSI): save it as UTF-8";
    // Columns count characters, not bytes: in "\xC3\xA9\xC3(" the é fills column 28, so the bad
    // byte is at column 29. After a wrong value, the column is the one just past it: in [{"key":
    // 12}] the 12 fills columns 10 and 11, so the column is 12. In the deep case, the outer list
    // and the entry are levels 1 and 2, and the 15th '[' (column 34) is level 17.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "1, column 1 of de.json: the file holds no JSON; a list of entries ([{...}, {...}]) was expected"},
        {"  {\"key\": \"1\"}",
         "1, column 3 of de.json: the file holds an object; a list of entries ([{...}, {...}]) was expected"},
        {"\"text\"", "1, column 7 of de.json: the file holds a text; a list of entries was expected"},
        {"[\n 1]", "2, column 3 of de.json: an entry is a number; each entry is an object ({\"key\": ...})"},
        {"[[]]", "1, column 2 of de.json: an entry is a list; each entry is an object ({\"key\": ...})"},
        {"[\n{\"original\": \"a\"}]",
         "2, column 1 of de.json: the entry has no key; each entry's \"key\" holds its id"},
        {"[{\"key\": \"12a\"}]",
         "1, column 15 of de.json: the key is not an entry's id: a key is the id (\"12\"), or the id and which entry "
         "with it this is (\"12 (2)\")"},
        {"[{\"key\": \"4294967296\"}]",
         "1, column 22 of de.json: the key is not an entry's id: a key is the id (\"12\"), or the id and which entry "
         "with it this is (\"12 (2)\")"},
        {"[{\"key\": 12}]", "1, column 12 of de.json: the field \"key\" holds a number; it holds a text"},
        {"[{\"key\": \"1\", \"stage\": 4}]",
         "1, column 25 of de.json: the stage 4 is none of -1 (removed), 0 (untranslated), 1 (translated), 2 (needs "
         "review), 3, 5 or 9 (checked, reviewed, locked)"},
        {"[{\"key\": \"1\", \"stage\": \"1\"}]",
         "1, column 27 of de.json: the stage is a text; it is a number: -1 (removed), 0 (untranslated), 1 "
         "(translated), 2 (needs review), 3, 5 or 9 (checked, reviewed, locked)"},
        {"[{\"key\": \"1\", \"translation\": {}}]",
         "1, column 30 of de.json: the field \"translation\" holds a list or an object; it holds a text"},
        {"[{\"key\": \"1\",}]", "1, column 14 of de.json: a field's name is missing (names stand in double quotes)"},
        {"[{\"key\": \"1\"} {}]", "1, column 15 of de.json: a \",\" or \"]\" is missing after an entry"},
        {"[] []", "1, column 4 of de.json: more follows the end of the list"},
        {"[{\"key\": \"1\", \"original\": \"\xC3\xA9\xC3(\"}]", "1, column 29 of de.json: " + notUtf8},
        {"[{\"key\": \"1\", \"original\": \"\xED\xA0\x80\"}]", "1, column 28 of de.json: " + notUtf8},
        {"[{\"key\": \"1\", \"original\": \"\xF8\"}]", "1, column 28 of de.json: " + notUtf8},
        {"[{\"key\": \"1\", \"original\": \"tab\there\"}]",
         "1, column 31 of de.json: a text holds an invalid escape or a control character (write a line break as \\n)"},
        {"[{\"key\": \"1\", \"original\": \"\\x41\"}]",
         "1, column 28 of de.json: a text holds an invalid escape or a control character (write a line break as \\n)"},
        {"[{\"key\": \"1\", \"original\": \"\\uD80\"}]",
         "1, column 28 of de.json: a \\u escape needs four hexadecimal "
         "digits"},
        {"[{\"key\": \"1\", \"original\": \"open}]", "1, column 34 of de.json: a text has no closing quote"},
        {"[{\"key\": \"1\", \"x\": " + std::string(20, '[') + std::string(20, ']') + "}]",
         "1, column 34 of de.json: lists and objects are nested deeper than 16 levels"},
    };
    // Each case must throw an Error; a read that returns instead counts as a failure.
    for (const auto& [text, message] : cases) {
        try {
            read(text);
            ADD_FAILURE() << "read: " << text;
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), inFile + message) << text;
        }
    }
}

TEST(JsonReader, LoneHalvesInEscapesAreTheirUnits) {
    const struct {
        std::string escaped;
        std::u16string units;
    } cases[] = {
        {"\\uD800", u"\xD800"},
        {"\\udc00\\uD800", u"\xDC00\xD800"},
        {"\\uD83D\\uDE00", u"\U0001F600"},
        {"\\uD83D\\uD83D\\uDE00", u"\xD83D\U0001F600"},
        {"\\uDE00\\uD83D", u"\xDE00\xD83D"},
        {"\\\\uD800", u"\\uD800"},
        {"\\uD800\\n", u"\xD800\n"},
        {"\\uD800\\u0041",
         u"\xD800"
         u"A"},
        {"\\u0000", std::u16string(1, u'\0')},
    };
    for (const auto& [escaped, units] : cases) {
        // Each escape is placed in the original of a one-entry file.
        const model::Translation got = read("[{\"key\": \"1\", \"original\": \"" + escaped + "\"}]");
        ASSERT_EQ(got.entries.size(), 1u);
        EXPECT_EQ(got.entries[0].source, units) << escaped;
    }
}

TEST(ModelContext, KeysParseInTheFormTheyAreWritten) {
    // A key is "id" or "id (k)" with exactly one space. k is at least 1, and values go up to
    // 4294967295. Any sign, padding, missing part or overflow gives an empty optional.
    EXPECT_EQ(model::parseContext("12")->id, 12u);
    EXPECT_EQ(model::parseContext("12 (2)")->k, 2u);
    EXPECT_EQ(model::parseContext("4294967295 (4294967295)")->id, 4294967295u);
    for (const char* bad : {"", " 1", "1 ", "+1", "-1", "1 (0)", "1 ()", "1 (2", "1(2)", "1 (2) ", "4294967296", "x"}) {
        EXPECT_FALSE(model::parseContext(bad)) << bad;
    }
}

// Python reads our file to the code unit, and writes it back in its four
// forms, which read back to the same entries; raw UTF-8 (ensure_ascii
// off) cannot carry a lone half, so that form is asked of entries without.
TEST(JsonPython, ReadsOursAndWritesWhatReadsBack) {
    // The test is skipped if python3 is missing or cannot import json.
    if (std::system((python() + " -c 'import json' >/dev/null 2>&1").c_str()) != 0) {
        GTEST_SKIP() << "python3 is not installed";
    }
    TempDir dir;
    Sample whole = sample();
    // plain is whole with the translation that held lone halves replaced by one without them. The
    // replacement keeps the pair, é and 中 and adds U+2028.
    Sample plain = whole;
    plain.active[2].translation = u"pair \U0001F600 \u00E9 \u4E2D \u2028";
    testing_support::writeText(dir.file("whole.json"), written(whole));
    testing_support::writeText(dir.file("plain.json"), written(plain));
    // The script writes, per entry, the hex units of key, original, translation and context, the
    // stage, and the units of previous (empty if absent). It then dumps whole with ensure_ascii on
    // and plain with it off, each on one line (indent None) and indented by 2, into
    // name-indent.json.
    const std::string script =
        "import json, sys\n"
        "folder = sys.argv[1]\n"
        "def units(text):\n"
        "    return text.encode('utf-16-be', 'surrogatepass').hex()\n"
        "with open(folder + '/whole.json', encoding='utf-8') as f:\n"
        "    entries = json.load(f)\n"
        "with open(folder + '/units.txt', 'w') as out:\n"
        "    for e in entries:\n"
        "        out.write(' '.join(units(e[n]) for n in ('key', 'original', 'translation', 'context')) + ' ' + "
        "str(e['stage']) + ' ' + units(e.get('previous', '')) + '\\n')\n"
        "for name, ascii in (('whole', True), ('plain', False)):\n"
        "    with open(folder + '/' + name + '.json', encoding='utf-8') as f:\n"
        "        entries = json.load(f)\n"
        "    for indent in (None, 2):\n"
        "        with open(folder + '/%s-%s.json' % (name, indent), 'w', encoding='utf-8') as f:\n"
        "            json.dump(entries, f, ensure_ascii=ascii, indent=indent)\n";
    testing_support::writeText(dir.file("oracle.py"), script);
    // Passes the script's path and the folder as arguments; the script must exit with 0.
    ASSERT_EQ(std::system((python() + " " + dir.file("oracle.py") + " " + dir.path().string()).c_str()), 0);

    std::string expected;
    const Sample sampled = sample();
    std::vector<model::Entry> all = sampled.active;
    all.insert(all.end(), sampled.removed.begin(), sampled.removed.end());
    // The stage of each sample entry, in the order they appear in kSampleJson.
    const int stages[] = {1, 0, 2, -1};
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::string key;
        std::u16string key16;
        // context writes the key into the scratch string. Its ASCII characters are widened one by
        // one so hexUnits can print them.
        for (const char c : model::context(all[i].id, all[i].k, key)) key16 += static_cast<char16_t>(c);
        expected += hexUnits(key16) + " " + hexUnits(all[i].source) + " " + hexUnits(all[i].translation) + " " +
                    hexUnits(all[i].notes) + " " + std::to_string(stages[i]) + " " +
                    hexUnits(all[i].previousSource.value_or(u"")) + "\n";
    }
    EXPECT_EQ(testing_support::readText(dir.file("units.txt")), expected);

    // Reads back each of the four dumps, passing the dump's file name so any refusal names it.
    for (const auto& [name, entries] : {std::pair{"whole", whole}, std::pair{"plain", plain}}) {
        for (const char* indent : {"None", "2"}) {
            const std::string file = std::string(name) + "-" + indent + ".json";
            const std::string text = testing_support::readText(dir.file(file));
            SCOPED_TRACE(file);
            expectSameEntries(read(text, file), entries);
        }
    }
}
