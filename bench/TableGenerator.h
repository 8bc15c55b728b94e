// Realistic translation tables for the benchmarks, made from a fixed seed so
// that every run measures the same bytes: UI labels and dialogue lines of
// Zipf-distributed words (or, in CJK tables, characters), with the format
// codes, numbers and escaped line breaks that game texts carry.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace bench {

enum class Script { latin, cjk };

struct TableShape {
    Script script = Script::latin;
    std::uint64_t textBytes = 100'000'000;  // UTF-8 bytes of the texts, roughly
    std::size_t distinctCjk = 12000;        // characters of a CJK table
    std::uint64_t seed = 20081130;
};

namespace detail {

// Draws ranks 0..n-1 with probability proportional to 1 / (rank + 1)^s.
class Zipf {
public:
    Zipf(std::size_t n, double s) : cumulative_(n) {
        double sum = 0;
        for (std::size_t rank = 0; rank < n; ++rank) {
            sum += 1.0 / std::pow(static_cast<double>(rank + 1), s);
            cumulative_[rank] = sum;
        }
    }
    template <typename Random>
    std::size_t operator()(Random& random) const {
        const double u = std::uniform_real_distribution<double>(0, cumulative_.back())(random);
        return static_cast<std::size_t>(std::lower_bound(cumulative_.begin(), cumulative_.end(), u) -
                                        cumulative_.begin());
    }

private:
    std::vector<double> cumulative_;
};

inline void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Words of a made-up Latin-script language: letters by a Zipf law over a
// frequency order much like English, a few accented ones among them.
inline std::vector<std::string> latinVocabulary(std::mt19937_64& random, std::size_t words) {
    static const char32_t letters[] = {U'e', U't',      U'a', U'o', U'i',      U'n',      U's',      U'h',
                                       U'r', U'd',      U'l', U'c', U'u',      U'm',      U'w',      U'f',
                                       U'g', U'y',      U'p', U'b', U'v',      U'k',      U'\u00E9', U'j',
                                       U'x', U'\u00E8', U'q', U'z', U'\u00E0', U'\u00FC', U'\u00E7', U'\u00F6'};
    const Zipf letter(std::size(letters), 1.0);
    std::vector<std::string> vocabulary;
    for (std::size_t i = 0; i < words; ++i) {
        std::string word;
        const std::size_t length =
            1 +
            std::min<std::size_t>(12, static_cast<std::size_t>(std::exponential_distribution<double>(0.25)(random)));
        for (std::size_t k = 0; k < length; ++k) {
            char32_t c = letters[letter(random)];
            if (k == 0 && i % 7 == 0 && c < 0x80) c = c - U'a' + U'A';
            appendUtf8(word, c);
        }
        vocabulary.push_back(std::move(word));
    }
    return vocabulary;
}

}  // namespace detail

// Appends the text table file (header line included) to out, calling flush
// with what has been made whenever it has grown large, and once at the end.
template <typename Flush>
void generateTable(const TableShape& shape, std::string& out, Flush&& flush) {
    std::mt19937_64 random(shape.seed);
    const auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };
    const std::vector<std::string> vocabulary = detail::latinVocabulary(random, 30000);
    const detail::Zipf word(vocabulary.size(), 1.05);
    const detail::Zipf hanzi(shape.distinctCjk, 0.9);
    static const char* const formats[] = {"%s", "%d", "{0}", "{1}", "<color=#FF8800>", "</color>", "\\n", "%1$s"};
    static const char32_t cjkPunctuation[] = {U'\uFF0C', U'\u3002', U'\uFF01', U'\uFF1F',
                                              U'\u3001', U'\u300C', U'\u300D'};

    out += "Do not remove first line\r\n";
    std::uint64_t made = 0;
    std::uint32_t id = 0x10000;
    bool reservedDone = false;
    std::string text;
    while (made < shape.textBytes) {
        id += 1 + static_cast<std::uint32_t>(random() % 97);
        text.clear();
        // Most entries are short labels, some are long lines of dialogue.
        const bool dialogue = chance(0.3);
        const std::size_t pieces = dialogue ? 8 + random() % 60 : 1 + random() % 6;
        for (std::size_t k = 0; k < pieces; ++k) {
            if (chance(0.03)) {
                text += formats[random() % std::size(formats)];
            } else if (chance(0.02)) {
                text += std::to_string(random() % 10000);
            } else if (shape.script == Script::latin) {
                if (k > 0) text += ' ';
                text += vocabulary[word(random)];
                if (chance(0.08)) text += chance(0.5) ? "," : ".";
            } else {
                for (std::size_t c = 1 + random() % 4; c > 0; --c) {
                    detail::appendUtf8(text, static_cast<char32_t>(0x4E00 + hanzi(random)));
                }
                if (chance(0.15)) detail::appendUtf8(text, cjkPunctuation[random() % std::size(cjkPunctuation)]);
            }
            if (dialogue && chance(0.01)) text += "#10";
        }
        if (!reservedDone && made > shape.textBytes / 2) {
            // As a table packed by this converter and unpacked again has them.
            for (const char* reserved : {"  1062286656;", "  1678267812;"}) {
                out += reserved;
                out += "This table was packed by Vellicord, a translation converter#0\r\n";
            }
            reservedDone = true;
        }
        char idField[16];
        std::snprintf(idField, sizeof idField, "%12u;", static_cast<unsigned>(id));
        out += idField;
        out += text;
        out += "\r\n";
        made += text.size();
        if (out.size() >= (1u << 24)) flush(out);
    }
    flush(out);
}

// The same table as one string; for tables small enough to hold twice.
inline std::string generateTable(const TableShape& shape) {
    std::string out;
    generateTable(shape, out, [](std::string&) {});
    return out;
}

}  // namespace bench
