// Which cell styles show a number as a date or a time, from a workbook's
// style sheet: a number in such a cell is a date the spreadsheet made of
// what was typed, which the reader refuses rather than guess the text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vellicord::xlsx {

class CellStyles {
public:
    CellStyles() = default;
    // styles.xml's contents; part names it in messages.
    CellStyles(std::string_view xml, std::string_view part);

    bool isDate(std::uint32_t style) const { return style < dates_.size() && dates_[style]; }

private:
    std::vector<bool> dates_;  // by cellXfs index
};

// Whether a number format code shows a date or a time: it has one of the
// letters d, m, y, h, s outside quoted text, escapes and brackets, or an
// elapsed time such as [h].
bool isDateFormat(std::string_view code);

}  // namespace vellicord::xlsx
