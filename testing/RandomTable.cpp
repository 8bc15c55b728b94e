// The Zipf draw is a binary search in the cumulative weights, made once per
// recipe: tables of millions of pieces take a few hundred milliseconds.
#include "testing/RandomTable.h"

#include <algorithm>
#include <cmath>

namespace testing_tables {

// cumulative_[k] sums the weights of ranks 0 to k. For n = 3 and s = 1 it holds 1, 1.5 and about
// 1.833.
Zipf::Zipf(std::size_t n, double s) : cumulative_(n) {
    double sum = 0;
    for (std::size_t rank = 0; rank < n; ++rank) {
        sum += 1.0 / std::pow(static_cast<double>(rank + 1), s);
        cumulative_[rank] = sum;
    }
}

// u lies in [0, total), and upper_bound finds the first sum above it, so u = 1.2 picks rank 1. min
// keeps the rank in range if rounding lets u reach the last sum.
std::size_t Zipf::operator()(std::mt19937_64& random) const {
    const double u = std::uniform_real_distribution<double>(0, cumulative_.back())(random);
    const auto at = std::upper_bound(cumulative_.begin(), cumulative_.end(), u);
    return std::min(static_cast<std::size_t>(at - cumulative_.begin()), cumulative_.size() - 1);
}

// Skew stays 0, so every one of these pieces is equally likely.
TableRecipe hostileRecipe() {
    TableRecipe recipe;
    recipe.pieces = {
        u"a",      u"b",      u"#",      u"0",      u"1",          u"3",
        u"5",      u"9",      u"\r",     u"\n",     u"\t",         std::u16string(1, u'\0'),
        u";",      u" ",      u"\u00E9", u"\u4E2D", u"\U0001F600", u"\U0010FFFF",
        u"\xD800", u"\xDFFF", u"#35",    u"#10",
    };
    recipe.mostPieces = 24;
    recipe.emptyChance = 0.25;
    recipe.reservedChance = 0.1;
    return recipe;
}

RandomTable randomTable(const TableRecipe& recipe) {
    RandomTable table;
    generateTable(recipe, [&table](std::uint32_t id, std::u16string_view text) {
        table.ids.push_back(id);
        table.texts.push_back(text);
    });
    return table;
}

}  // namespace testing_tables
