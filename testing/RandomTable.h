// Random string tables, the one generator behind the property tests, the
// fuzz seeds and the benchmarks. A table is a list of texts made of pieces
// (characters, words, escapes, whatever a case wants to stress) drawn from a
// recipe, with ids that climb in random steps or are drawn at random; the
// same recipe and seed give the same table on every machine, so a failure
// can be replayed and a benchmark measures the same bytes every run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vellicord/huf/HufFile.h"

namespace testing_tables {

struct TableRecipe {
    // What texts are made of. With skew 0 every piece is equally likely;
    // with skew s, piece k is drawn with weight 1 / (k + 1)^s (Zipf's law,
    // as words and characters of real texts are), so put the common first.
    std::vector<std::u16string> pieces;
    double skew = 0;
    // Entries to make; or, when textUnits is not 0, as many as it takes for
    // the texts to hold that many code units.
    std::size_t entries = 100;
    std::uint64_t textUnits = 0;
    // Pieces per text, drawn from fewestPieces to mostPieces; a text is
    // empty with this chance, and with longChance it takes up to longPieces
    // instead (the dialogue lines among labels).
    std::size_t fewestPieces = 0;
    std::size_t mostPieces = 8;
    double emptyChance = 0;
    double longChance = 0;
    std::size_t longPieces = 0;
    // Placed between two pieces of a text, when not empty.
    std::u16string separator;
    // Ids: climbing from firstId in steps of 1 to idStep, or drawn at random
    // (idStep 0). An entry takes one of the two reserved ids with this chance.
    std::uint32_t firstId = 0;
    std::uint32_t idStep = 0;
    double reservedChance = 0;
    std::uint64_t seed = 1;
};

struct RandomTable {
    vellicord::huf::LongwordArray ids;
    vellicord::huf::WideStringArray texts;
};

// Calls entry(id, text) for every entry of the table, in order, so that a
// table too large to hold twice can be written as it is made.
template <typename Entry>
void generateTable(const TableRecipe& recipe, Entry&& entry);

// The whole table.
RandomTable randomTable(const TableRecipe& recipe);

// Pieces full of what tends to break a text table or its packing: line
// breaks, escapes and "#" before digits, separators, NUL, surrogates paired
// and alone; texts of up to 24 of them, a quarter empty, one entry in ten
// with a reserved id, ids at random.
TableRecipe hostileRecipe();

// Draws ranks 0 to n - 1 with weight 1 / (rank + 1)^s.
class Zipf {
public:
    Zipf(std::size_t n, double s);
    std::size_t operator()(std::mt19937_64& random) const;

private:
    std::vector<double> cumulative_;
};

template <typename Entry>
void generateTable(const TableRecipe& recipe, Entry&& entry) {
    std::mt19937_64 random(recipe.seed);
    const auto chance = [&random](double p) { return p > 0 && std::bernoulli_distribution(p)(random); };
    const Zipf piece(recipe.pieces.size(), recipe.skew);
    std::uint32_t id = recipe.firstId;
    std::uint64_t units = 0;
    std::u16string text;
    for (std::size_t made = 0; recipe.textUnits != 0 ? units < recipe.textUnits : made < recipe.entries; ++made) {
        if (recipe.idStep != 0) {
            id += 1 + static_cast<std::uint32_t>(random() % recipe.idStep);
        } else {
            id = static_cast<std::uint32_t>(random());
        }
        std::uint32_t entryId = id;
        if (chance(recipe.reservedChance))
            entryId = chance(0.5) ? vellicord::huf::kReservedId1 : vellicord::huf::kReservedId2;
        text.clear();
        if (!chance(recipe.emptyChance)) {
            const std::size_t most = chance(recipe.longChance) ? recipe.longPieces : recipe.mostPieces;
            const std::size_t fewest = std::min(recipe.fewestPieces, most);
            for (std::size_t k = fewest + random() % (most - fewest + 1); k > 0; --k) {
                if (!text.empty()) text += recipe.separator;
                text += recipe.pieces[piece(random)];
            }
        }
        units += text.size();
        entry(entryId, std::u16string_view(text));
    }
}

}  // namespace testing_tables
