/*
 * Reads a worksheet's rows and cells through the tokenizer, keeping the current row number and the
 * next column so that a left-out reference is inferred and a given one is checked against them.
 * startRow has to run at each <row> before readCell runs for that row's cells, since readCell
 * compares every cell's row with rowNumber_. A failed check goes to tokens_.fail with a message.
 */
#include "vellicord/xlsx/SheetCells.h"

#include <charconv>

#include "vellicord/xlsx/CellText.h"
#include "vellicord/xlsx/Workbook.h"

namespace vellicord::xlsx {

using Token = XmlTokenizer::Token;

// Defined before its callers, for the compiler to fold it into them: a
// row's and each cell's reference go through it.
inline std::uint32_t SheetCells::parseNumber(std::string_view digits, const char* what) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check refuses trailing characters, as in "12a", and the zero check refuses row 0,
    // since rows count from 1.
    if (error != std::errc() || end != digits.data() + digits.size() || value == 0) {
        tokens_.fail(std::string("a bad ") + what + " reference");
    }
    return value;
}

void SheetCells::startRow() {
    const std::string r = tokens_.attribute("r");
    // A row without r follows the one before it; the first such row is 1, because rowNumber_
    // starts at 0.
    const std::uint32_t number = r.empty() ? rowNumber_ + 1 : parseNumber(r, "row");
    // The first row may have any number; after it, an equal or smaller number fails.
    if (number <= rowNumber_ && rowNumber_ != 0) tokens_.fail("rows out of order");
    rowNumber_ = number;
    nextColumn_ = 0;
}

Cell SheetCells::readCell() {
    Cell cell;
    const std::string r = tokens_.attribute("r");
    if (r.empty()) {
        cell.column = nextColumn_;
    } else {
        std::size_t letters = 0;
        std::uint32_t column = 0;
        // Letters count in base 26 from 1: XFD is 24*676 + 6*26 + 4 = 16384. Stopping after three
        // letters keeps the sum far from overflowing.
        while (letters < r.size() && r[letters] >= 'A' && r[letters] <= 'Z') {
            column = column * 26 + static_cast<std::uint32_t>(r[letters] - 'A' + 1);
            if (++letters > 3) tokens_.fail("a bad cell reference");
        }
        // column counts from 1 here, so kSheetColumns itself is still allowed before the shift to
        // 0 below.
        if (letters == 0 || column > kSheetColumns) tokens_.fail("a bad cell reference");
        cell.column = column - 1;
        // The digits after the letters must name the current row: C12 only inside row 12.
        if (parseNumber(std::string_view(r).substr(letters), "cell") != rowNumber_) {
            tokens_.fail("a cell outside its row");
        }
    }
    // This also catches an inferred column, when cells without r run past the last one.
    if (cell.column >= kSheetColumns) tokens_.fail("a cell beyond the last column");
    nextColumn_ = cell.column + 1;
    cell.type = tokens_.attribute("t");
    const std::string style = tokens_.attribute("s");
    // The result is ignored: an absent or unreadable s leaves style at 0, as from_chars leaves
    // value alone on failure.
    std::from_chars(style.data(), style.data() + style.size(), cell.style);
    // The cell's children: <v>, <f>, <is> with <t> directly or in rich
    // text runs <r>; phonetic runs <rPh> are readings, not the text.
    const std::size_t depth = tokens_.depth();
    enum class In { Nothing, Value, Text, Formula } in = In::Nothing;
    // A depth count of open <rPh> elements, so that a <t> nested in a reading is skipped.
    std::size_t phonetic = 0;
    for (;;) {
        const Token token = tokens_.next();
        if (token == Token::EndElement) {
            if (tokens_.depth() < depth) break;
            const std::string_view name = tokens_.localName();
            if (name == "rPh") --phonetic;
            // Closing these stops collecting, so text between runs or after </v> is not appended.
            if (name == "v" || name == "t" || name == "f") in = In::Nothing;
        } else if (token == Token::StartElement) {
            const std::string_view name = tokens_.localName();
            // Only a direct child <v> or <f> of the cell counts.
            if (name == "v" && tokens_.depth() == depth + 1) {
                in = In::Value;
                cell.hasValue = true;
            } else if (name == "f" && tokens_.depth() == depth + 1) {
                in = In::Formula;
                cell.formula = true;
            } else if (name == "rPh") {
                ++phonetic;
            } else if (name == "r") {
                cell.richText = true;
            } else if (name == "t" && phonetic == 0) {
                in = In::Text;
            }
        } else if (token == Token::Text) {
            // A text may arrive as several tokens, so each one is appended.
            if (in == In::Value) cell.value += tokens_.text();
            if (in == In::Text) cell.inline_ += tokens_.text();
            if (in == In::Formula) cell.formulaText += tokens_.text();
        }
    }
    return cell;
}

std::size_t SheetCells::sharedIndex(const Cell& cell, std::size_t count) {
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(cell.value.data(), cell.value.data() + cell.value.size(), index);
    // An index at or past count fails, so with no shared strings every s cell fails.
    if (error != std::errc() || index >= count) tokens_.fail("a shared string that does not exist");
    return index;
}

std::u16string SheetCells::decoded(std::string_view utf8) {
    std::u16string out;
    if (!appendDecodedCellText(out, utf8)) tokens_.fail("text that is not UTF-8");
    return out;
}

std::string columnLetters(std::uint32_t column) {
    std::string letters;
    // Bijective base 26 from the right: column 26 gives rest 27, so 'A', then rest 1, so 'A'
    // again: AA.
    for (std::uint32_t rest = column + 1; rest > 0; rest = (rest - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    }
    return letters;
}

std::string cellName(std::uint32_t column, std::uint32_t row) {
    return columnLetters(column) + std::to_string(row);
}

}  // namespace vellicord::xlsx
