// A table a team keeps beside the entries (a workbook's own sheet: a
// glossary, a style guide), held as its cells' values so that an update
// can carry it to a new file of a kind that holds such tables. A sheet may
// hold millions of cells, so they share one buffer of values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellicord::model {

struct SideCell {
    enum class Kind : std::uint8_t { Text, Number, Boolean };
    std::uint32_t row = 0;  // from 0
    std::uint32_t column = 0;
    std::uint32_t length = 0;
    Kind kind = Kind::Text;
    std::size_t offset = 0;  // into SideTable::values
};

struct SideTable {
    std::string name;  // UTF-8
    // In the order of their rows, and of their columns within a row.
    std::vector<SideCell> cells;
    // The cells' values one after the other: a text's code units, a
    // number's decimal form as written ("3.5", "1E-3"), a boolean's 1 or 0.
    std::u16string values;

    void add(std::uint32_t row, std::uint32_t column, SideCell::Kind kind, std::u16string_view value) {
        cells.push_back({row, column, static_cast<std::uint32_t>(value.size()), kind, values.size()});
        values += value;
    }
    std::u16string_view valueOf(const SideCell& cell) const {
        return std::u16string_view(values).substr(cell.offset, cell.length);
    }
};

}  // namespace vellicord::model
