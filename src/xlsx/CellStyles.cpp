/*
 * Reads a workbook's style sheet to find which cell styles show numbers as dates or times. The
 * constructor streams the XML once. Each numFmt records whether its custom format code is a date
 * format. Each xf inside cellXfs then looks up its number format id and falls back to the built-in
 * date ids when no custom format has that id. Because the lookup happens as each xf is met, a
 * numFmt counts only for the xf elements that follow it. The result is one flag per cellXfs index,
 * in document order.
 */
#include "vellicord/xlsx/CellStyles.h"

#include <charconv>
#include <map>
#include <string>

#include "vellicord/xlsx/XmlTokenizer.h"

namespace vellicord::xlsx {

namespace {

// The built-in formats that show dates and times: 14 to 22 and 45 to 47 in
// every locale, 27 to 36 and 50 to 58 in the East Asian ones.
bool isBuiltInDate(std::uint32_t id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

std::uint32_t numberOf(const std::string& text) {
    std::uint32_t value = 0;
    // When from_chars fails, as on an empty or missing attribute, the value stays 0, which
    // isBuiltInDate treats as no date.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

bool isDateFormat(std::string_view code) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        // Setting bit 0x20 folds only D, M, Y, H and S onto the lower-case letters compared below.
        // Any other character it changes still matches none of them.
        const char c = static_cast<char>(code[i] | 0x20);
        if (code[i] == '"') {
            const std::size_t end = code.find('"', i + 1);
            // An unclosed quote or bracket stops the scan. Since any date letter before it would
            // already have returned true, the code is taken as no date.
            if (end == std::string_view::npos) return false;
            i = end;
        } else if (code[i] == '\\' || code[i] == '_' || code[i] == '*') {
            ++i;  // the next character is shown (or padded) as it is
        } else if (code[i] == '[') {
            const std::size_t end = code.find(']', i + 1);
            if (end == std::string_view::npos) return false;
            const std::string_view inside = code.substr(i + 1, end - i - 1);
            // A bracket holding only h, m or s letters, such as [h] or [mm], is an elapsed time.
            // Any other bracket, such as [Red] or a condition, is skipped whole, so the d in [Red]
            // does not count.
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
            i = end;
        } else if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's') {
            return true;
        }
    }
    return false;
}

CellStyles::CellStyles(std::string_view xml, std::string_view part) {
    XmlTokenizer tokens(xml, std::string(part));
    std::map<std::uint32_t, bool> customDates;
    bool inCellXfs = false;
    for (XmlTokenizer::Token token; (token = tokens.next()) != XmlTokenizer::Token::End;) {
        if (token == XmlTokenizer::Token::EndElement) {
            // The flag matters because cellStyleXfs also holds xf elements, and those must not be
            // counted among the cell styles.
            if (tokens.localName() == "cellXfs") inCellXfs = false;
            continue;
        }
        if (token != XmlTokenizer::Token::StartElement) continue;
        const std::string_view name = tokens.localName();
        if (name == "numFmt") {
            customDates[numberOf(tokens.attribute("numFmtId"))] = isDateFormat(tokens.attribute("formatCode"));
        } else if (name == "cellXfs") {
            inCellXfs = true;
        } else if (name == "xf" && inCellXfs) {
            const std::uint32_t id = numberOf(tokens.attribute("numFmtId"));
            const auto custom = customDates.find(id);
            // The flag's position among the cellXfs xf elements is the style index that isDate
            // takes. A custom format with the same id wins over the built-in one.
            dates_.push_back(custom != customDates.end() ? custom->second : isBuiltInDate(id));
        }
    }
}

}  // namespace vellicord::xlsx
