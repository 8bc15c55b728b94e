#include "vellicord/xlsx/SheetReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "vellicord/base/Error.h"
#include "vellicord/xlsx/CellText.h"
#include "vellicord/xlsx/SheetCells.h"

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
static_assert(kFieldCount == kOwnColumns);

// A team's column of a sheet that is no column of the book: the new
// workbook has no room left for it.
constexpr std::uint32_t kNoExtra = 0xFFFFFFFF;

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

// What a cell's text is read for: the header, an id, a text (whose
// conversions are warned of), or a value of a team's own column (taken as
// a spreadsheet shows it, never refused).
enum class Use { Header, Id, Text, Extra };

// What a team's column loses even in a new workbook, by its column.
enum Loss : std::uint8_t { kFormula = 1, kDate = 2, kWithoutId = 4 };

class SheetParser {
public:
    SheetParser(const SheetSource& sheet, const SheetShared& shared, const RowSink& onRow, EntrySheets& sheets)
        : sheet_(sheet),
          shared_(shared),
          cells_(sheet.xml, sheet.part),
          onRow_(onRow),
          sheets_(sheets),
          keep_(sheets.extras == Extras::Keep) {}

    void run() {
        XmlTokenizer& tokens = cells_.tokens();
        for (Token token; (token = tokens.next()) != Token::End;) {
            if (token == Token::StartElement && tokens.localName() == "row") readRow();
        }
        if (keep_) nameLosses();
    }

private:
    // "german.xlsx: entries!C12", or without a file name "entries!C12".
    std::string where(std::uint32_t column) const {
        return (sheet_.fileName.empty() ? std::string() : std::string(sheet_.fileName) + ": ") +
               std::string(sheet_.name) + "!" + cellName(column, cells_.rowNumber());
    }

    // "The sheet entries of the workbook german.xlsx"
    std::string theSheet() const {
        return "The sheet " + std::string(sheet_.name) + " of the " + std::string(sheet_.workbook);
    }

    // 'the column "context" of entries'
    std::string theColumn(std::u16string_view header) const {
        return "the column \"" + utf8Of(header) + "\" of " + std::string(sheet_.name);
    }

    void readRow() {
        cells_.startRow();
        std::array<std::optional<std::u16string>, kFieldCount> fields;
        std::vector<std::pair<std::uint32_t, std::u16string>> headerCells;
        XmlTokenizer& tokens = cells_.tokens();
        const std::size_t depth = tokens.depth();
        for (;;) {
            const Token token = tokens.next();
            if (token == Token::EndElement && tokens.depth() < depth) break;
            if (token != Token::StartElement || tokens.localName() != "c") continue;
            const Cell cell = cells_.readCell();
            if (!headerFound_) {
                std::u16string text = textOf(cell, Use::Header);
                if (!text.empty()) headerCells.emplace_back(cell.column, std::move(text));
                continue;
            }
            const Field field = cell.column < columns_.size() ? columns_[cell.column] : kNone;
            if (field == kNone) {
                if (keep_) takeExtra(cell);
                continue;
            }
            std::u16string text = textOf(cell, field == kId ? Use::Id : Use::Text);
            if (!text.empty()) fields[field] = std::move(text);
        }
        if (!headerFound_) {
            if (!headerCells.empty()) takeHeader(headerCells);
            return;
        }
        bool any = false;
        for (const auto& field : fields) any = any || field.has_value();
        if (any) {
            addRow(fields);
        } else {
            for (std::uint32_t column : extraCellColumns_) losses_[column] |= kWithoutId;
        }
        rowExtras_.clear();
        extraCellColumns_.clear();
    }

    // A cell of a column that is none of ours: a value of the team's own
    // column, or content under no header.
    void takeExtra(const Cell& cell) {
        const std::uint32_t extra = cell.column < extraOf_.size() ? extraOf_[cell.column] : kNoExtra;
        const bool headed = cell.column < extraOf_.size() && headedExtra_[cell.column];
        if (headed && extra == kNoExtra) return;
        std::u16string text = textOf(cell, Use::Extra);
        if (text.empty()) return;
        if (!headed) {
            if (std::find(headerless_.begin(), headerless_.end(), cell.column) == headerless_.end()) {
                headerless_.push_back(cell.column);
            }
            return;
        }
        if (cell.madeFormula()) losses_[cell.column] |= kFormula;
        if (cell.type == "d" || ((cell.type.empty() || cell.type == "n") && shared_.styles.isDate(cell.style))) {
            losses_[cell.column] |= kDate;
        }
        rowExtras_.push_back({extra, std::move(text)});
        extraCellColumns_.push_back(cell.column);
    }

    // The text a cell stands for; warns (for a text) of a conversion,
    // refuses (but in a team's column) errors, dates and formulas whose
    // result the file lacks.
    std::u16string textOf(const Cell& cell, Use use) {
        const auto warning = [&](const std::string& what) {
            if (use == Use::Text) sheets_.book.warnings.push_back("Warning: " + where(cell.column) + " holds " + what);
        };
        // No <v>, or an empty one (openpyxl's way) where only a string
        // result may be empty.
        if (cell.formula && (!cell.hasValue || (cell.value.empty() && cell.type != "str"))) {
            // A header cell's formula is no column's name, so no reason to
            // refuse; a team's column keeps what it shows, nothing.
            if (use == Use::Header || use == Use::Extra) return {};
            throw Error(where(cell.column) +
                        " holds a formula without its result, as programs that are not spreadsheets write them: "
                        "open the workbook in a spreadsheet program and save it, which computes the result, or "
                        "type the text itself instead of a formula.");
        }
        if (cell.formula) warning("a formula, taken as its cached value");
        if (cell.type == "s") return cells_.sharedString(cell, shared_.strings);
        if (cell.type == "inlineStr") return cells_.decoded(cell.inline_);
        if (cell.type == "str") return cells_.decoded(cell.value);
        if (cell.type == "b") {
            const std::u16string text = cell.value == "1" ? u"TRUE" : u"FALSE";
            if (!cell.formula) warning("a boolean, taken as the text " + ascii(text));
            return cell.hasValue ? text : std::u16string();
        }
        if (cell.type == "e") {
            if (use == Use::Extra) return cells_.decoded(cell.value);
            throw Error(where(cell.column) + " holds the error " + cell.value +
                        " instead of a text: type the text into the cell again.");
        }
        if (use != Use::Extra &&
            (cell.type == "d" || (cell.hasValue && !cell.value.empty() && shared_.styles.isDate(cell.style)))) {
            throw Error(where(cell.column) +
                        " holds a date the spreadsheet made of what was typed: format the cell as Text "
                        "and type the text again.");
        }
        if (!cell.hasValue || cell.value.empty()) return {};
        if (!cell.formula) warning("a number, taken as the text " + cell.value);
        return cells_.decoded(cell.value);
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
        headerRow_ = cells_.rowNumber();
        std::array<const std::u16string*, kFieldCount> seen{};
        for (const auto& [column, text] : cells) {
            const Field field = fieldOf(text);
            if (field == kNone) {
                sheets_.book.unread.push_back(theColumn(text));
                if (keep_) takeExtraHeader(column, text);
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

    // A team's column: the book's column of that header (its first use on
    // this sheet the first so headed), new if the sheets before had none.
    void takeExtraHeader(std::uint32_t column, const std::u16string& header) {
        std::vector<std::u16string>& headers = sheets_.book.extraColumns;
        std::vector<std::uint32_t>& same = sheets_.extraColumnsByHeader[header];
        const std::size_t use = usesOnSheet_[header]++;
        std::uint32_t extra = kNoExtra;
        if (use < same.size()) {
            extra = same[use];
        } else if (headers.size() < kSheetColumns - kOwnColumns) {
            extra = static_cast<std::uint32_t>(headers.size());
            headers.push_back(header);
            same.push_back(extra);
        } else {
            sheets_.book.notKept.push_back(theColumn(header) + ", as a sheet has no more columns");
        }
        if (extraOf_.size() <= column) {
            extraOf_.resize(column + 1, kNoExtra);
            headedExtra_.resize(column + 1, false);
            losses_.resize(column + 1, 0);
        }
        extraOf_[column] = extra;
        headedExtra_[column] = true;
        extraHeaders_.emplace_back(column, header);
    }

    // What the team's columns of this sheet lose even in a new workbook,
    // each read as one thing, as the console's line says "is" of one.
    void nameLosses() {
        std::vector<std::string>& notKept = sheets_.book.notKept;
        for (const auto& [column, header] : extraHeaders_) {
            if (losses_[column] & kFormula) {
                notKept.push_back("every formula in " + theColumn(header) +
                                  " (its value is carried over where the file holds one)");
            }
            if (losses_[column] & kDate) {
                notKept.push_back("the date format of " + theColumn(header) +
                                  " (its dates are carried over as numbers)");
            }
            if (losses_[column] & kWithoutId) notKept.push_back(theColumn(header) + " on rows without an id");
        }
        std::sort(headerless_.begin(), headerless_.end());
        for (const std::uint32_t column : headerless_) {
            std::string name =
                "the column " + columnLetters(column) + " of " + std::string(sheet_.name) + " (it has no header)";
            sheets_.book.unread.push_back(name);
            notKept.push_back(std::move(name));
        }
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
        read.rowNumber = cells_.rowNumber();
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
        if (!rowExtras_.empty()) {
            // In the book's order of the columns, which a later sheet's
            // columns need not follow; a cell given twice counts once, the
            // last, as in our columns.
            const auto byField = [](const model::ExtraValue& a, const model::ExtraValue& b) {
                return a.field < b.field;
            };
            std::stable_sort(rowExtras_.begin(), rowExtras_.end(), byField);
            std::vector<model::ExtraValue>& kept = sheets_.book.rowExtras.emplace_back();
            for (model::ExtraValue& value : rowExtras_) {
                if (!kept.empty() && kept.back().field == value.field) kept.pop_back();
                kept.push_back(std::move(value));
            }
            read.extras = static_cast<std::uint32_t>(sheets_.book.rowExtras.size());
        }
        onRow_(read);
    }

    const SheetSource& sheet_;
    const SheetShared& shared_;
    SheetCells cells_;
    const RowSink& onRow_;
    EntrySheets& sheets_;
    const bool keep_;
    bool headerFound_ = false;
    std::uint32_t headerRow_ = 0;
    bool hasLineBreaks_ = false;
    std::vector<Field> columns_;
    // The team's columns, by column: which of the book's columns each is
    // (kNoExtra where there is no room), whether it has a header, what it
    // loses; its headers in order; how often a header was used here.
    std::vector<std::uint32_t> extraOf_;
    std::vector<bool> headedExtra_;
    std::vector<std::uint8_t> losses_;
    std::vector<std::pair<std::uint32_t, std::u16string>> extraHeaders_;
    std::unordered_map<std::u16string, std::size_t> usesOnSheet_;
    // Columns with content under no header, named as not kept.
    std::vector<std::uint32_t> headerless_;
    // The current row's values of the book's extra columns, and the
    // sheet's columns they came from.
    std::vector<model::ExtraValue> rowExtras_;
    std::vector<std::uint32_t> extraCellColumns_;
};

}  // namespace

void readSheet(const SheetSource& sheet, const SheetShared& shared, const RowSink& onRow, EntrySheets& sheets) {
    SheetParser(sheet, shared, onRow, sheets).run();
}

}  // namespace vellicord::xlsx
