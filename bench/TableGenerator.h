// Realistic translation tables for the benchmarks, made by the shared
// generator from a fixed seed so that every run measures the same bytes: UI
// labels and dialogue lines of Zipf-distributed words (or, in CJK tables,
// characters), with the format codes, numbers and line breaks that game
// texts carry, written as the export writes a text table.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "testing/RandomTable.h"
#include "testing/Utf8.h"
#include "vellicord/HufCsv/EntryLine.h"
#include "vellicord/huf/Notice.h"

namespace bench {

enum class Script { latin, cjk };

struct TableShape {
    Script script = Script::latin;
    std::uint64_t textBytes = 100'000'000;  // UTF-8 bytes of the texts, roughly
    std::size_t distinctCjk = 12000;        // characters of a CJK table
    std::uint64_t seed = 20081130;
};

namespace detail {

// Words of a made-up Latin-script language: letters by a Zipf law over a
// frequency order much like English, a few accented ones among them.
inline std::vector<std::u16string> latinVocabulary(std::uint64_t seed, std::size_t words) {
    static const char16_t letters[] = {u'e', u't',      u'a', u'o', u'i',      u'n',      u's',      u'h',
                                       u'r', u'd',      u'l', u'c', u'u',      u'm',      u'w',      u'f',
                                       u'g', u'y',      u'p', u'b', u'v',      u'k',      u'\u00E9', u'j',
                                       u'x', u'\u00E8', u'q', u'z', u'\u00E0', u'\u00FC', u'\u00E7', u'\u00F6'};
    std::mt19937_64 random(seed);
    const testing_tables::Zipf letter(std::size(letters), 1.0);
    std::vector<std::u16string> vocabulary;
    for (std::size_t i = 0; i < words; ++i) {
        std::u16string word;
        const std::size_t length =
            1 +
            std::min<std::size_t>(12, static_cast<std::size_t>(std::exponential_distribution<double>(0.25)(random)));
        for (std::size_t k = 0; k < length; ++k) {
            char16_t c = letters[letter(random)];
            if (k == 0 && i % 7 == 0 && c < 0x80) c = static_cast<char16_t>(c - u'a' + u'A');
            word += c;
        }
        vocabulary.push_back(std::move(word));
    }
    return vocabulary;
}

// Format codes, numbers and line breaks, spread among the commoner words
// and characters: about one piece in twenty.
inline void addSpecials(std::vector<std::u16string>& pieces) {
    static const char16_t* const specials[] = {u"%s",       u"%d",  u"{0}",  u"{1}", u"<color=#FF8800>",
                                               u"</color>", u"\\n", u"%1$s", u"\n",  u"2",
                                               u"10",       u"250", u"9999", u"#",   u"0"};
    std::size_t at = 7;
    for (const char16_t* special : specials) {
        pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(std::min(at, pieces.size())), special);
        at += 23;
    }
}

inline testing_tables::TableRecipe recipe(const TableShape& shape) {
    testing_tables::TableRecipe made;
    made.seed = shape.seed;
    made.firstId = 0x10000;
    made.idStep = 97;
    made.mostPieces = 6;
    made.longChance = 0.3;
    made.longPieces = 67;
    if (shape.script == Script::latin) {
        made.pieces = latinVocabulary(shape.seed, 30000);
        made.skew = 1.05;
        made.separator = u" ";
        // Nearly all one-byte characters.
        made.textUnits = shape.textBytes;
    } else {
        for (char16_t c = 0x4E00; c < 0x4E00 + shape.distinctCjk; ++c) made.pieces.push_back(std::u16string(1, c));
        for (const char16_t c : u"\uFF0C\u3002\uFF01\uFF1F\u3001\u300C\u300D") {
            if (c != 0) made.pieces.insert(made.pieces.begin() + 12, std::u16string(1, c));
        }
        made.skew = 0.9;
        made.mostPieces = 12;
        made.longPieces = 160;
        // Mostly three-byte characters.
        made.textUnits = shape.textBytes / 3;
    }
    addSpecials(made.pieces);
    return made;
}

}  // namespace detail

// Appends the text table file (header line included) to out, calling flush
// with what has been made whenever it has grown large, and once at the end.
// Halfway through come the two reserved entries, with the notice that a
// table packed by this converter and unpacked again has for them.
template <typename Flush>
void generateTable(const TableShape& shape, std::string& out, Flush&& flush) {
    const testing_tables::TableRecipe made = detail::recipe(shape);
    const std::string notice = vellicord::huf::getNoticeText();
    const std::u16string wideNotice(notice.begin(), notice.end());
    out += vellicord::HufCsv::kHeaderLine;
    std::uint64_t units = 0;
    bool reservedDone = false;
    const auto line = [&out](std::uint32_t id, std::u16string_view text) {
        const std::size_t start = out.size();
        out.resize(start + vellicord::HufCsv::maxEntryLineSize(text.size()));
        char* const end = vellicord::HufCsv::writeEntryLine(out.data() + start, id, text);
        out.resize(static_cast<std::size_t>(end - out.data()));
    };
    testing_tables::generateTable(made, [&](std::uint32_t id, std::u16string_view text) {
        if (!reservedDone && units > made.textUnits / 2) {
            line(vellicord::huf::kReservedId1, wideNotice);
            line(vellicord::huf::kReservedId2, wideNotice);
            reservedDone = true;
        }
        line(id, text);
        units += text.size();
        if (out.size() >= (1u << 24)) flush(out);
    });
    flush(out);
}

// The same table as one string; for tables small enough to hold twice.
inline std::string generateTable(const TableShape& shape) {
    std::string out;
    generateTable(shape, out, [](std::string&) {});
    return out;
}

}  // namespace bench
