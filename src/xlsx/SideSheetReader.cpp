/*
 * Reads one worksheet that is not ours into a SideTable by the values of its cells, and notes what
 * those values leave out. readSideSheet builds a SideSheetParser and calls run, which walks the
 * sheet's tokens once. Each row goes to readRow and each cell to take, while three fields collect
 * the losses: whether a formula was met, whether formatting was met, and which object words were
 * seen. nameLosses must come after run, because it turns those fields into the lines added to
 * notKept.
 */
#include "vellicord/xlsx/SideSheetReader.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "vellicord/xlsx/SheetCells.h"

namespace vellicord::xlsx {

namespace {

using Token = XmlTokenizer::Token;
using Kind = model::SideCell::Kind;

// What the worksheet's own elements hold beside the cells, in the words a
// translator knows; one word may stand for several elements.
struct ObjectElement {
    std::string_view element;
    std::string_view word;
};
// Matched only against direct children of the worksheet (depth 2). objects_ keeps each word once,
// in the order first met, so "picture" after "legacyDrawingHF" adds nothing.
constexpr std::array<ObjectElement, 11> kObjects = {{
    {"drawing", "charts and pictures"},
    {"legacyDrawing", "comments"},
    {"legacyDrawingHF", "pictures"},
    {"picture", "pictures"},
    {"oleObjects", "embedded objects"},
    {"controls", "controls"},
    {"tableParts", "tables"},
    {"hyperlinks", "links"},
    {"dataValidations", "data validation"},
    {"autoFilter", "filter"},
    {"sheetProtection", "protection"},
}};

// Elements that format the sheet rather than hold values.
constexpr std::array<std::string_view, 3> kFormatting = {"mergeCells", "conditionalFormatting", "tabColor"};

// Only these two spellings count as true; anything else, the empty text included, is false.
bool isTrue(std::string_view value) {
    return value == "1" || value == "true";
}

// A style index counts as styled unless it is empty or all zeros: "0" and "00" are unstyled, "10"
// is styled.
bool isStyled(std::string_view style) {
    return !style.empty() && style.find_first_not_of('0') != std::string_view::npos;
}

// A number as a cell holds it: an optional sign, digits with an optional
// point, an optional exponent.
bool isDecimalNumber(std::string_view text) {
    // digits counts integer and fraction digits together, so "5." and ".5" pass while "." and "-"
    // fail. An exponent needs a digit ("1e" fails, "1e+3" passes), and any character left over
    // fails the whole text.
    std::size_t i = 0, digits = 0;
    const auto isDigit = [&] { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    for (; isDigit(); ++i) ++digits;
    if (i < text.size() && text[i] == '.') {
        for (++i; isDigit(); ++i) ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        const std::size_t start = i;
        while (isDigit()) ++i;
        if (i == start) return false;
    }
    return i == text.size();
}

// Widens each byte to one UTF-16 unit, which suits only ASCII; it is used just on texts
// isDecimalNumber has passed.
std::u16string asciiUnits(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

class SideSheetParser {
public:
    SideSheetParser(const SheetSource& sheet, const SheetShared& shared, model::SideTable& table)
        : shared_(shared), cells_(sheet.xml, sheet.part), table_(table) {}

    // Each row is consumed by readRow up to its end, so cells never reach this loop. A col counts
    // as formatting when it is styled, has a custom width or is hidden.
    void run() {
        XmlTokenizer& tokens = cells_.tokens();
        for (Token token; (token = tokens.next()) != Token::End;) {
            if (token != Token::StartElement) continue;
            const std::string_view name = tokens.localName();
            if (name == "row") {
                readRow();
            } else if (name == "col") {
                formatting_ = formatting_ || isStyled(tokens.attribute("style")) ||
                              isTrue(tokens.attribute("customWidth")) || isTrue(tokens.attribute("hidden"));
            } else if (std::find(kFormatting.begin(), kFormatting.end(), name) != kFormatting.end()) {
                formatting_ = true;
            } else if (tokens.depth() == 2) {
                for (const ObjectElement& object : kObjects) {
                    if (name == object.element &&
                        std::find(objects_.begin(), objects_.end(), object.word) == objects_.end()) {
                        objects_.push_back(object.word);
                    }
                }
            }
        }
    }

    // 'the formatting of the sheet "glossary"' and the like, each read as
    // one thing, as the console's line says "is" of a single one.
    void nameLosses(std::string_view sheetName, std::vector<std::string>& notKept) const {
        // Adds at most three lines, in this order: formulas, formatting, then objects.
        const std::string theSheet = "the sheet \"" + std::string(sheetName) + "\"";
        if (formulas_) {
            notKept.push_back("every formula of " + theSheet + " (its value is carried over where the file holds one)");
        }
        if (formatting_) notKept.push_back("the formatting of " + theSheet);
        if (objects_.empty()) return;
        std::string list;
        // Joins the words as "a", "a and b" or "a, b and c": " and " goes before the last word and
        // ", " before the others.
        for (std::size_t k = 0; k < objects_.size(); ++k) {
            list += (k == 0 ? "" : k + 1 == objects_.size() ? " and " : ", ") + std::string(objects_[k]);
        }
        notKept.push_back("what " + theSheet + " holds beside its cells (" + list + ")");
    }

private:
    void readRow() {
        XmlTokenizer& tokens = cells_.tokens();
        cells_.startRow();
        // A row numbered past kSheetRows is refused through tokens.fail.
        if (cells_.rowNumber() > kSheetRows) tokens.fail("a row beyond the last row");
        formatting_ = formatting_ || isTrue(tokens.attribute("customHeight")) || isTrue(tokens.attribute("hidden")) ||
                      (isTrue(tokens.attribute("customFormat")) && isStyled(tokens.attribute("s")));
        // The depth at the row's start bounds the loop, so it ends at the row's own end tag.
        // previous starts at -1, so column 0 may come first; a repeated or lower column is
        // refused.
        const std::size_t depth = tokens.depth();
        std::int64_t previous = -1;
        for (;;) {
            const Token token = tokens.next();
            if (token == Token::EndElement && tokens.depth() < depth) break;
            if (token != Token::StartElement || tokens.localName() != "c") continue;
            const Cell cell = cells_.readCell();
            if (static_cast<std::int64_t>(cell.column) <= previous) tokens.fail("cells out of order");
            previous = cell.column;
            take(cell);
        }
    }

    void take(const Cell& cell) {
        formulas_ = formulas_ || cell.madeFormula();
        // A date cell counts as formatting, because only its text is kept.
        formatting_ = formatting_ || cell.style != 0 || cell.richText || cell.type == "d";
        // Spreadsheet rows count from 1 and table rows from 0, so row 3 goes to table row 2.
        const std::uint32_t row = cells_.rowNumber() - 1;
        const auto add = [&](Kind kind, std::u16string_view value) { table_.add(row, cell.column, kind, value); };
        // A formula whose result the file lacks has no value to keep.
        if (cell.formula && (!cell.hasValue || (cell.value.empty() && cell.type != "str"))) return;
        if (cell.type == "s") {
            const std::size_t index = cells_.sharedIndex(cell, shared_.strings.size());
            formatting_ = formatting_ || shared_.richStrings[index];
            // Only non-empty texts are added, so the table holds only cells with content; a rich
            // shared string marks formatting.
            if (!shared_.strings[index].empty()) add(Kind::Text, shared_.strings[index]);
        } else if (cell.type == "inlineStr") {
            const std::u16string text = cells_.decoded(cell.inline_);
            if (!text.empty()) add(Kind::Text, text);
        } else if (cell.type == "str" || cell.type == "e" || cell.type == "d") {
            const std::u16string text = cells_.decoded(cell.value);
            if (!text.empty()) add(Kind::Text, text);
        } else if (cell.type == "b") {
            // Any value other than "1" or "true" is stored as "0".
            if (cell.hasValue) add(Kind::Boolean, isTrue(cell.value) ? u"1" : u"0");
        } else if (cell.hasValue && !cell.value.empty()) {
            if (!isDecimalNumber(cell.value)) cells_.tokens().fail("a number cell that holds no number");
            add(Kind::Number, asciiUnits(cell.value));
        }
    }

    const SheetShared& shared_;
    SheetCells cells_;
    model::SideTable& table_;
    bool formulas_ = false;
    bool formatting_ = false;
    std::vector<std::string_view> objects_;
};

}  // namespace

void readSideSheet(const SheetSource& sheet, const SheetShared& shared, model::SideTable& table,
                   std::vector<std::string>& notKept) {
    SideSheetParser parser(sheet, shared, table);
    parser.run();
    parser.nameLosses(sheet.name, notKept);
}

}  // namespace vellicord::xlsx
