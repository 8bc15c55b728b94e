#include "vellicord/xlsx/SheetReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "vellicord/base/Error.h"
#include "vellicord/base/Utf16.h"
#include "vellicord/base/Utf8Form.h"
#include "vellicord/xlsx/CellText.h"
#include "vellicord/xlsx/XmlTokenizer.h"

namespace vellicord::xlsx {

namespace {

// An id as a cell holds it: its digits, or a number cell's decimal form
// such as 42.0 or 4.2E1, read exactly (no floating point, whose parsing
// the page's C++ library lacks and whose rounding could change an id).
std::optional<std::uint32_t> wholeNumberId(std::string_view text) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string digits;
    long long exponent = 0;
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i])) digits += text[i++];
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i, --exponent) digits += text[i];
    }
    if (digits.empty()) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        long long stated = 0;
        const std::size_t start = i;
        // Beyond a few hundred, any exponent makes no id.
        for (; i < text.size() && isDigit(text[i]) && stated < 1000; ++i) stated = stated * 10 + (text[i] - '0');
        if (i == start) return std::nullopt;
        exponent += negative ? -stated : stated;
    }
    if (i != text.size()) return std::nullopt;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (exponent < 0) {
        const auto fraction = static_cast<std::size_t>(-exponent);
        const std::size_t kept = digits.size() > fraction ? digits.size() - fraction : 0;
        if (digits.find_first_not_of('0', kept) != std::string::npos) return std::nullopt;
        digits.resize(kept);
    } else if (!digits.empty()) {
        if (exponent > 10) return std::nullopt;
        digits.append(static_cast<std::size_t>(exponent), '0');
    }
    if (digits.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

using Token = XmlTokenizer::Token;

enum Field : std::size_t {
    kId,
    kSource,
    kTranslation,
    kStatus,
    kPreviousSource,
    kNote,
    kLineBreaks,
    kFieldCount,
    kNone
};

constexpr std::array<std::u16string_view, kFieldCount> kHeaders = {
    u"id", u"source", u"translation", u"status", u"previous source", u"note", u"source line breaks"};

// Columns beyond Excel's 16,384 are refused as damage rather than read.
constexpr std::uint32_t kColumnLimit = 16384;

std::u16string folded(std::u16string_view text) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    }
    return out;
}

std::string ascii(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// A header's text for a message, as UTF-8.
std::string utf8Of(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (text::isHighSurrogate(text[i]) && i + 1 < text.size() && text::isLowSurrogate(text[i + 1])) {
            c = text::joinSurrogates(text[i], text[i + 1]);
            ++i;
        }
        char bytes[4];
        out.append(bytes, text::writeUtf8(bytes, c));
    }
    return out;
}

// What a cell's text is read for: the header, an id, or a text (whose
// conversions are warned of).
enum class Use { Header, Id, Text };

// One cell as read: its position, kind and text.
struct Cell {
    std::uint32_t column = 0;
    std::string type;
    std::uint32_t style = 0;
    bool formula = false;
    bool hasValue = false;
    std::string value;    // <v>, UTF-8
    std::string inline_;  // <is>'s text, UTF-8
};

class SheetParser {
public:
    SheetParser(const SheetSource& sheet, const SheetShared& shared, std::vector<ReadRow>& rows,
                std::vector<std::string>& warnings, std::vector<std::string>& unread)
        : sheet_(sheet),
          shared_(shared),
          tokens_(sheet.xml, sheet.part),
          rows_(rows),
          warnings_(warnings),
          unread_(unread) {}

    void run() {
        for (Token token; (token = tokens_.next()) != Token::End;) {
            if (token == Token::StartElement && tokens_.localName() == "row") readRow();
        }
    }

private:
    // "german.xlsx: entries!C12", or without a file name "entries!C12".
    std::string where(std::uint32_t column) const {
        return (sheet_.fileName.empty() ? std::string() : std::string(sheet_.fileName) + ": ") +
               std::string(sheet_.name) + "!" + cellName(column, rowNumber_);
    }

    // "The sheet entries of the workbook german.xlsx"
    std::string theSheet() const {
        return "The sheet " + std::string(sheet_.name) + " of the " + std::string(sheet_.workbook);
    }

    std::uint32_t parseNumber(std::string_view digits, const char* what) {
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size() || value == 0) {
            tokens_.fail(std::string("a bad ") + what + " reference");
        }
        return value;
    }

    void readRow() {
        const std::string r = tokens_.attribute("r");
        const std::uint32_t number = r.empty() ? rowNumber_ + 1 : parseNumber(r, "row");
        if (number <= rowNumber_ && rowNumber_ != 0) tokens_.fail("rows out of order");
        rowNumber_ = number;
        nextColumn_ = 0;
        std::array<std::optional<std::u16string>, kFieldCount> fields;
        std::vector<std::pair<std::uint32_t, std::u16string>> headerCells;
        const std::size_t depth = tokens_.depth();
        for (;;) {
            const Token token = tokens_.next();
            if (token == Token::EndElement && tokens_.depth() < depth) break;
            if (token != Token::StartElement || tokens_.localName() != "c") continue;
            Cell cell = readCell();
            if (!headerFound_) {
                std::u16string text = textOf(cell, Use::Header);
                if (!text.empty()) headerCells.emplace_back(cell.column, std::move(text));
                continue;
            }
            const Field field = cell.column < columns_.size() ? columns_[cell.column] : kNone;
            if (field == kNone) continue;
            std::u16string text = textOf(cell, field == kId ? Use::Id : Use::Text);
            if (!text.empty()) fields[field] = std::move(text);
        }
        if (!headerFound_) {
            if (!headerCells.empty()) takeHeader(headerCells);
            return;
        }
        bool any = false;
        for (const auto& field : fields) any = any || field.has_value();
        if (any) addRow(fields);
    }

    Cell readCell() {
        Cell cell;
        const std::string r = tokens_.attribute("r");
        if (r.empty()) {
            cell.column = nextColumn_;
        } else {
            std::size_t letters = 0;
            std::uint32_t column = 0;
            while (letters < r.size() && r[letters] >= 'A' && r[letters] <= 'Z') {
                column = column * 26 + static_cast<std::uint32_t>(r[letters] - 'A' + 1);
                if (++letters > 3) tokens_.fail("a bad cell reference");
            }
            if (letters == 0 || column > kColumnLimit) tokens_.fail("a bad cell reference");
            cell.column = column - 1;
            if (parseNumber(std::string_view(r).substr(letters), "cell") != rowNumber_) {
                tokens_.fail("a cell outside its row");
            }
        }
        if (cell.column >= kColumnLimit) tokens_.fail("a cell beyond the last column");
        nextColumn_ = cell.column + 1;
        cell.type = tokens_.attribute("t");
        const std::string style = tokens_.attribute("s");
        std::from_chars(style.data(), style.data() + style.size(), cell.style);
        // The cell's children: <v>, <f>, <is> with <t> directly or in rich
        // text runs <r>; phonetic runs <rPh> are readings, not the text.
        const std::size_t depth = tokens_.depth();
        enum class In { Nothing, Value, Text } in = In::Nothing;
        std::size_t phonetic = 0;
        for (;;) {
            const Token token = tokens_.next();
            if (token == Token::EndElement) {
                if (tokens_.depth() < depth) break;
                const std::string_view name = tokens_.localName();
                if (name == "rPh") --phonetic;
                if (name == "v" || name == "t") in = In::Nothing;
            } else if (token == Token::StartElement) {
                const std::string_view name = tokens_.localName();
                if (name == "v" && tokens_.depth() == depth + 1) {
                    in = In::Value;
                    cell.hasValue = true;
                } else if (name == "f" && tokens_.depth() == depth + 1) {
                    cell.formula = true;
                } else if (name == "rPh") {
                    ++phonetic;
                } else if (name == "t" && phonetic == 0) {
                    in = In::Text;
                }
            } else if (token == Token::Text) {
                if (in == In::Value) cell.value += tokens_.text();
                if (in == In::Text) cell.inline_ += tokens_.text();
            }
        }
        return cell;
    }

    std::u16string decoded(std::string_view utf8) {
        std::u16string out;
        if (!appendDecodedCellText(out, utf8)) tokens_.fail("text that is not UTF-8");
        return out;
    }

    // The text a cell stands for; warns (for a text) of a conversion,
    // refuses errors, dates and formulas whose result the file lacks.
    std::u16string textOf(const Cell& cell, Use use) {
        const auto warning = [&](const std::string& what) {
            if (use == Use::Text) warnings_.push_back("Warning: " + where(cell.column) + " holds " + what);
        };
        // No <v>, or an empty one (openpyxl's way) where only a string
        // result may be empty.
        if (cell.formula && (!cell.hasValue || (cell.value.empty() && cell.type != "str"))) {
            // A header cell's formula is no column's name, so no reason to refuse.
            if (use == Use::Header) return {};
            throw Error(where(cell.column) +
                        " holds a formula without its result, as programs that are not spreadsheets write them: "
                        "open the workbook in a spreadsheet program and save it, which computes the result, or "
                        "type the text itself instead of a formula.");
        }
        if (cell.formula) warning("a formula, taken as its cached value");
        if (cell.type == "s") {
            std::size_t index = 0;
            const auto [end, error] = std::from_chars(cell.value.data(), cell.value.data() + cell.value.size(), index);
            if (error != std::errc() || index >= shared_.strings.size()) {
                tokens_.fail("a shared string that does not exist");
            }
            return shared_.strings[index];
        }
        if (cell.type == "inlineStr") return decoded(cell.inline_);
        if (cell.type == "str") return decoded(cell.value);
        if (cell.type == "b") {
            const std::u16string text = cell.value == "1" ? u"TRUE" : u"FALSE";
            if (!cell.formula) warning("a boolean, taken as the text " + ascii(text));
            return cell.hasValue ? text : std::u16string();
        }
        if (cell.type == "e") {
            throw Error(where(cell.column) + " holds the error " + cell.value +
                        " instead of a text: type the text into the cell again.");
        }
        if (cell.type == "d" || (cell.hasValue && !cell.value.empty() && shared_.styles.isDate(cell.style))) {
            throw Error(where(cell.column) +
                        " holds a date the spreadsheet made of what was typed: format the cell as Text "
                        "and type the text again.");
        }
        if (!cell.hasValue || cell.value.empty()) return {};
        if (!cell.formula) warning("a number, taken as the text " + cell.value);
        return decoded(cell.value);
    }

    // The field a header names: ours, or "target", the name translation
    // tools (Weblate, Crowdin, CAT tools) give the translation column.
    static Field fieldOf(std::u16string_view header) {
        const std::u16string key = folded(header);
        if (key == u"target") return kTranslation;
        for (std::size_t field = 0; field < kFieldCount; ++field) {
            if (key == kHeaders[field]) return static_cast<Field>(field);
        }
        return kNone;
    }

    void takeHeader(const std::vector<std::pair<std::uint32_t, std::u16string>>& cells) {
        headerFound_ = true;
        headerRow_ = rowNumber_;
        std::array<const std::u16string*, kFieldCount> seen{};
        for (const auto& [column, text] : cells) {
            const Field field = fieldOf(text);
            if (field == kNone) {
                unread_.push_back("the column \"" + utf8Of(text) + "\" of " + std::string(sheet_.name));
                continue;
            }
            if (seen[field] != nullptr) {
                throw Error(theSheet() + " has two columns headed \"" + utf8Of(*seen[field]) + "\" and \"" +
                            utf8Of(text) + "\": keep one of them.");
            }
            seen[field] = &text;
            if (columns_.size() <= column) columns_.resize(column + 1, kNone);
            columns_[column] = field;
        }
        // Without a translation column every entry would pack its source,
        // and -check would find nothing to check, both without a word.
        for (const Field required : {kId, kSource, kTranslation}) {
            if (seen[required] != nullptr) continue;
            std::string found;
            for (const auto& cell : cells) found += (found.empty() ? "\"" : ", \"") + utf8Of(cell.second) + "\"";
            throw Error(theSheet() + " has no column headed \"" + ascii(kHeaders[required]) +
                        "\" in its header row (row " + std::to_string(headerRow_) + "), whose columns are " + found +
                        ": the header needs id, source and translation (or target).");
        }
        hasLineBreaks_ = seen[kLineBreaks] != nullptr;
    }

    std::uint32_t columnOf(Field field) const {
        for (std::uint32_t column = 0; column < columns_.size(); ++column) {
            if (columns_[column] == field) return column;
        }
        return 0;
    }

    std::uint32_t idOf(const std::optional<std::u16string>& text) {
        const std::string digits = text ? ascii(folded(*text)) : std::string();
        if (digits.empty()) {
            throw Error(where(columnOf(kId)) +
                        ": the row has texts but no id; every row needs the id it was written with.");
        }
        if (const std::optional<std::uint32_t> id = wholeNumberId(digits)) return *id;
        throw Error(where(columnOf(kId)) + ": the id \"" + digits + "\" is not a whole number from 0 to 4294967295.");
    }

    RowStatus statusOf(const std::optional<std::u16string>& text, bool translated) {
        if (!text) return translated ? RowStatus::Translated : RowStatus::Untranslated;
        const std::u16string key = folded(*text);
        if (key == u"translated") return RowStatus::Translated;
        if (key == u"needs review") return RowStatus::NeedsReview;
        if (key == u"untranslated") return RowStatus::Untranslated;
        if (key.empty()) return translated ? RowStatus::Translated : RowStatus::Untranslated;
        throw Error(where(columnOf(kStatus)) + ": the status \"" + ascii(*text) +
                    "\" is none of translated, needs review and untranslated.");
    }

    void addRow(std::array<std::optional<std::u16string>, kFieldCount>& fields) {
        ReadRow read;
        read.sheet = sheet_.index;
        read.rowNumber = rowNumber_;
        read.row.id = idOf(fields[kId]);
        const auto take = [&](Field field) { return fields[field] ? std::move(*fields[field]) : std::u16string(); };
        read.row.source = take(kSource);
        read.row.translation = take(kTranslation);
        read.row.previousSource = take(kPreviousSource);
        read.row.note = take(kNote);
        read.row.status = statusOf(fields[kStatus], !read.row.translation.empty());
        if (hasLineBreaks_) {
            read.sourceUsesCrLf = fields[kLineBreaks] && folded(*fields[kLineBreaks]) == u"crlf";
        } else {
            read.sourceUsesCrLf = usesCrLf(read.row.source);
        }
        rows_.push_back(std::move(read));
    }

    const SheetSource& sheet_;
    const SheetShared& shared_;
    XmlTokenizer tokens_;
    std::vector<ReadRow>& rows_;
    std::vector<std::string>& warnings_;
    std::vector<std::string>& unread_;
    std::uint32_t rowNumber_ = 0;
    std::uint32_t nextColumn_ = 0;
    bool headerFound_ = false;
    std::uint32_t headerRow_ = 0;
    bool hasLineBreaks_ = false;
    std::vector<Field> columns_;
};

}  // namespace

std::string cellName(std::uint32_t column, std::uint32_t row) {
    std::string letters;
    for (std::uint32_t rest = column + 1; rest > 0; rest = (rest - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    }
    return letters + std::to_string(row);
}

void readSheet(const SheetSource& sheet, const SheetShared& shared, std::vector<ReadRow>& rows,
               std::vector<std::string>& warnings, std::vector<std::string>& unread) {
    SheetParser(sheet, shared, rows, warnings, unread).run();
}

}  // namespace vellicord::xlsx
