// A worksheet's rows and cells as every sheet reader meets them: row and
// cell references checked (in order, within the sheet's limits), each
// cell's kind, style, value and whether a formula made it, and the shared
// strings and inline texts they stand for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vellicord/xlsx/XmlTokenizer.h"

namespace vellicord::xlsx {

// One cell as read: its position, kind and value as the file holds them.
struct Cell {
    std::uint32_t column = 0;  // from 0
    std::string type;          // the t attribute: s, inlineStr, str, b, e, d, n or empty
    std::uint32_t style = 0;
    bool formula = false;
    bool hasValue = false;
    bool richText = false;  // an inline text of runs, each formatted
    std::string value;      // <v>, UTF-8
    std::string inline_;    // <is>'s text, UTF-8
    std::string formulaText;

    // A formula a spreadsheet program made rather than a user: LibreOffice
    // saves a typed TRUE or FALSE as the formula TRUE() or FALSE().
    bool madeFormula() const {
        return formula && !(type == "b" && (formulaText == "TRUE()" || formulaText == "FALSE()"));
    }
};

class SheetCells {
public:
    // part names the XML in messages.
    SheetCells(std::string_view xml, std::string part) : tokens_(xml, std::move(part)) {}

    XmlTokenizer& tokens() { return tokens_; }

    // At a <row> start tag: takes its number, given or the next one;
    // rows out of order are damage.
    void startRow();
    std::uint32_t rowNumber() const { return rowNumber_; }
    // At a <c> start tag: reads the cell through its end tag.
    Cell readCell();

    // A cell of a shared string's text: the string, which must exist.
    const std::u16string& sharedString(const Cell& cell, const std::vector<std::u16string>& strings) {
        return strings[sharedIndex(cell, strings.size())];
    }
    std::size_t sharedIndex(const Cell& cell, std::size_t count);
    // Text as the file holds it, escapes resolved; not UTF-8 is damage.
    std::u16string decoded(std::string_view utf8);

private:
    std::uint32_t parseNumber(std::string_view digits, const char* what);

    XmlTokenizer tokens_;
    std::uint32_t rowNumber_ = 0;
    std::uint32_t nextColumn_ = 0;
};

// A cell's name as spreadsheets show it, column and row from 0 and 1: C12.
std::string cellName(std::uint32_t column, std::uint32_t row);
// A column's letters, from 0: A, Z, AA, XFD.
std::string columnLetters(std::uint32_t column);

}  // namespace vellicord::xlsx
