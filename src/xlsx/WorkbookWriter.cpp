// The workbook's parts: the package's content types and relationships, the
// workbook with its sheet list, one style sheet, and the sheets (ours, then
// a team's own by value), each streamed through deflate as its XML is made.
// Texts go in as inline strings (t="inlineStr"): a table's texts are nearly
// all different, so a shared-strings table would only add a lookup and hold
// every text in memory until the end.
#include <algorithm>
#include <charconv>
#include <string>
#include <unordered_set>

#include "vellicord/base/Error.h"
#include "vellicord/xlsx/CellText.h"
#include "vellicord/xlsx/SheetCells.h"
#include "vellicord/xlsx/SheetNames.h"
#include "vellicord/xlsx/Workbook.h"
#include "vellicord/xlsx/ZipWriter.h"

namespace vellicord::xlsx {

namespace {

// Literals of known length: the rows' markup is appended millions of times.
using namespace std::string_view_literals;

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Sheet XML goes to deflate in pieces of about this size.
constexpr std::size_t kFlushSize = 1 << 20;
constexpr std::size_t kPieceCapacity = kFlushSize + 64 * 1024;

struct Column {
    std::string_view header;
    std::string_view width;
};

// In the order of the columns, A to G. The last records which sources use
// CR LF; it is hidden but kept by every spreadsheet program's save.
constexpr Column kColumns[] = {
    {"id", "12"},
    {"source", "60"},
    {"translation", "60"},
    {"status", "14"},
    {"previous source", "40"},
    {"note", "30"},
    {"source line breaks", "18"},
};
constexpr std::size_t kColumnCount = std::size(kColumns);
static_assert(kColumnCount == kOwnColumns);

std::string_view statusText(RowStatus status) {
    switch (status) {
        case RowStatus::Translated:
            return "translated";
        case RowStatus::NeedsReview:
            return "needs review";
        case RowStatus::Untranslated:
            break;
    }
    return "untranslated";
}

void appendNumber(std::string& out, std::uint64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void writePart(ZipWriter& zip, std::string name, std::string_view text) {
    zip.beginEntry(std::move(name));
    zip.write(text);
    zip.endEntry();
}

std::string sheetName(std::size_t index) {
    return index == 0 ? "entries" : "entries (" + std::to_string(index + 1) + ")";
}

// A column's letters, from 0; ours are single letters.
void appendColumn(std::string& out, std::size_t column) {
    if (column < 26) {
        out += static_cast<char>('A' + column);
    } else {
        out += columnLetters(static_cast<std::uint32_t>(column));
    }
}

// "The source of id 12 has 40000 UTF-16 code units, more than ...": a
// text no cell holds, with the way out.
[[noreturn]] void refuseLength(const std::string& what, std::size_t length, std::string_view advice) {
    throw Error(what + " has " + std::to_string(length) + " UTF-16 code units, more than the " +
                std::to_string(kCellLimit) + " a spreadsheet cell holds: " + std::string(advice));
}

// Hands a piece of a sheet's XML to deflate, keeping its buffer's room.
void flushPiece(ZipWriter& zip, std::string& xml) {
    zip.writePiece(xml);
    xml.reserve(kPieceCapacity);
}

void appendWorksheetStart(std::string& xml) {
    xml += kXmlDeclaration;
    xml += "<worksheet xmlns=\"";
    xml += kMain;
    xml += "\" xmlns:r=\"";
    xml += kRelationships;
    xml += "\">";
}

constexpr std::string_view kWorksheetEnd =
    "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
    "footer=\"0.3\"/></worksheet>";

// Streams one sheet of entries: its settings, the header row (ours, then
// the team's own columns), the rows.
class SheetStream {
public:
    SheetStream(ZipWriter& zip, std::size_t rowCount, std::span<const std::u16string> extraHeaders)
        : zip_(zip), extraHeaders_(extraHeaders) {
        const std::size_t columnCount = kColumnCount + extraHeaders.size();
        xml_.reserve(kPieceCapacity);
        appendWorksheetStart(xml_);
        xml_ += "<dimension ref=\"A1:";
        appendColumn(xml_, columnCount - 1);
        appendNumber(xml_, rowCount + 1);
        // The header stays in view (frozen above row 2) and the translation
        // column has the cursor.
        xml_ +=
            "\"/><sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" "
            "activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\" activeCell=\"C2\" "
            "sqref=\"C2\"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/><cols>";
        for (std::size_t column = 0; column < kColumnCount; ++column) {
            xml_ += "<col min=\"";
            appendNumber(xml_, column + 1);
            xml_ += "\" max=\"";
            appendNumber(xml_, column + 1);
            xml_ += "\" width=\"";
            xml_ += kColumns[column].width;
            xml_ += column + 1 == kColumnCount ? "\" hidden=\"1\"" : "\"";
            xml_ += " style=\"2\" customWidth=\"1\"/>";
        }
        // The team's columns, as wide as a note and Text like ours.
        if (!extraHeaders.empty()) {
            xml_ += "<col min=\"";
            appendNumber(xml_, kColumnCount + 1);
            xml_ += "\" max=\"";
            appendNumber(xml_, columnCount);
            xml_ += "\" width=\"30\" style=\"2\" customWidth=\"1\"/>";
        }
        xml_ += "</cols><sheetData><row r=\"1\">";
        for (std::size_t column = 0; column < kColumnCount; ++column) {
            cellStart(column, 1);
            xml_ += kColumns[column].header;
            cellEnd();
        }
        for (std::size_t k = 0; k < extraHeaders.size(); ++k) {
            if (extraHeaders[k].size() > kCellLimit) {
                refuseLength("The header of a column of the entries", extraHeaders[k].size(), "shorten it.");
            }
            textCell(kColumnCount + k, 1, extraHeaders[k]);
        }
        xml_ += "</row>";
    }

    void row(const RowView& row, std::uint64_t number) {
        const std::u16string_view texts[] = {row.source, row.translation, row.previousSource, row.note};
        for (std::size_t k = 0; k < std::size(texts); ++k) {
            if (texts[k].size() > kCellLimit) refuseField(row.id, k, texts[k].size());
        }
        if (!row.extras.empty()) checkExtras(row);
        xml_ += "<row r=\""sv;
        appendNumber(xml_, number);
        xml_ += "\">"sv;
        cellStart(0, number);
        appendNumber(xml_, row.id);
        cellEnd();
        textCell(1, number, row.source);
        textCell(2, number, row.translation);
        cellStart(3, number);
        xml_ += statusText(row.status);
        cellEnd();
        textCell(4, number, row.previousSource);
        textCell(5, number, row.note);
        if (usesCrLf(row.source)) {
            cellStart(6, number);
            xml_ += "CRLF"sv;
            cellEnd();
        }
        if (!row.extras.empty()) extraCells(row, number);
        xml_ += "</row>"sv;
        if (xml_.size() >= kFlushSize) flushPiece(zip_, xml_);
    }

    void finish() {
        xml_ += kWorksheetEnd;
        flushPiece(zip_, xml_);
    }

private:
    // Kept apart from row(), which the writer runs for every row of a
    // table, most of them without a team's columns.
    void checkExtras(const RowView& row) const {
        for (std::size_t k = 0; k < row.extras.size(); ++k) {
            const model::ExtraValue& value = row.extras[k];
            if (value.field >= extraHeaders_.size() || (k > 0 && value.field <= row.extras[k - 1].field)) {
                throw Error("The values of the row of id " + std::to_string(row.id) +
                            " are not in the order of the workbook's columns.");
            }
            if (value.text.size() > kCellLimit) refuseExtra(row.id, value.field, value.text.size());
        }
    }

    void extraCells(const RowView& row, std::uint64_t number) {
        for (const model::ExtraValue& value : row.extras) textCell(kColumnCount + value.field, number, value.text);
    }

    // A cell of an inline string; the header row takes the bold style 1,
    // the others style 2, which is Text (@) and wraps.
    void cellStart(std::size_t column, std::uint64_t number, bool preserve = false) {
        xml_ += "<c r=\""sv;
        if (column < 26) {
            xml_ += static_cast<char>('A' + column);
        } else {
            appendColumn(xml_, column);
        }
        appendNumber(xml_, number);
        xml_ += number == 1 ? "\" s=\"1\" t=\"inlineStr\"><is><t"sv : "\" s=\"2\" t=\"inlineStr\"><is><t"sv;
        xml_ += preserve ? " xml:space=\"preserve\">"sv : ">"sv;
    }

    void cellEnd() { xml_ += "</t></is></c>"sv; }

    // An empty text has no cell at all.
    void textCell(std::size_t column, std::uint64_t number, std::u16string_view text) {
        if (text.empty()) return;
        cellStart(column, number, needsPreserve(text));
        appendCellText(xml_, text);
        cellEnd();
    }

    // field: 0 source, 1 translation, 2 previous source, 3 note.
    [[noreturn]] static void refuseField(std::uint32_t id, std::size_t field, std::size_t length) {
        static constexpr const char* kFields[] = {"source", "translation", "previous source", "note"};
        refuseLength("The " + std::string(kFields[field]) + " of id " + std::to_string(id), length,
                     "use a PO file or the text table for this table.");
    }

    [[noreturn]] void refuseExtra(std::uint32_t id, std::size_t extra, std::size_t length) const {
        refuseLength("The text in the column \"" + utf8Of(extraHeaders_[extra]) + "\" of id " + std::to_string(id),
                     length, "shorten it in the earlier workbook.");
    }

    ZipWriter& zip_;
    std::string xml_;
    std::span<const std::u16string> extraHeaders_;
};

std::string sheetPart(std::size_t number) {
    return "xl/worksheets/sheet" + std::to_string(number) + ".xml";
}

// Rows first to first + count of rowAt.
void writeSheet(ZipWriter& zip, std::size_t number, std::size_t first, std::size_t count, const RowsByIndex& rowAt,
                std::span<const std::u16string> extraHeaders) {
    zip.beginEntry(sheetPart(number));
    SheetStream sheet(zip, count, extraHeaders);
    std::uint64_t rowNumber = 2;
    for (std::size_t k = first; k < first + count; ++k) sheet.row(rowAt(k), rowNumber++);
    sheet.finish();
    zip.endEntry();
}

// A team's own sheet, its cells by value where they were; the cells take
// the default style, as a new sheet's do.
void writeSideSheet(ZipWriter& zip, std::size_t number, const model::SideTable& table) {
    using Kind = model::SideCell::Kind;
    std::uint32_t lastColumn = 0;
    for (std::size_t k = 0; k < table.cells.size(); ++k) {
        const model::SideCell& cell = table.cells[k];
        const bool ordered = k == 0 || cell.row > table.cells[k - 1].row ||
                             (cell.row == table.cells[k - 1].row && cell.column > table.cells[k - 1].column);
        if (!ordered || cell.row >= kSheetRows || cell.column >= kSheetColumns) {
            throw Error("The cells of the sheet \"" + table.name + "\" are out of order or beyond a sheet's limits.");
        }
        if (cell.length > kCellLimit) {
            refuseLength("The cell " + cellName(cell.column, cell.row + 1) + " of the sheet \"" + table.name + "\"",
                         cell.length, "shorten it in the earlier workbook.");
        }
        lastColumn = std::max(lastColumn, cell.column);
    }
    zip.beginEntry(sheetPart(number));
    std::string xml;
    xml.reserve(kPieceCapacity);
    appendWorksheetStart(xml);
    xml += "<dimension ref=\"A1";
    if (!table.cells.empty()) {
        xml += ':';
        appendColumn(xml, lastColumn);
        appendNumber(xml, table.cells.back().row + 1);
    }
    xml += "\"/><sheetData>";
    for (std::size_t k = 0; k < table.cells.size(); ++k) {
        const model::SideCell& cell = table.cells[k];
        if (k == 0 || cell.row != table.cells[k - 1].row) {
            if (k > 0) xml += "</row>";
            xml += "<row r=\"";
            appendNumber(xml, cell.row + 1);
            xml += "\">";
        }
        const std::u16string_view value = table.valueOf(cell);
        xml += "<c r=\"";
        appendColumn(xml, cell.column);
        appendNumber(xml, cell.row + 1);
        switch (cell.kind) {
            case Kind::Text:
                xml += needsPreserve(value) ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                            : "\" t=\"inlineStr\"><is><t>";
                appendCellText(xml, value);
                xml += "</t></is></c>";
                break;
            case Kind::Number:
            case Kind::Boolean:
                xml += cell.kind == Kind::Boolean ? "\" t=\"b\"><v>" : "\"><v>";
                appendCellText(xml, value);
                xml += "</v></c>";
                break;
        }
        if (xml.size() >= kFlushSize) flushPiece(zip, xml);
    }
    if (!table.cells.empty()) xml += "</row>";
    xml += kWorksheetEnd;
    flushPiece(zip, xml);
    zip.endEntry();
}

// A name in an attribute, with the characters XML reserves as references.
void appendAttribute(std::string& xml, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                xml += "&amp;";
                break;
            case '<':
                xml += "&lt;";
                break;
            case '>':
                xml += "&gt;";
                break;
            case '"':
                xml += "&quot;";
                break;
            default:
                xml += c;
        }
    }
}

std::string contentTypes(std::size_t sheetCount) {
    std::string xml(kXmlDeclaration);
    xml +=
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    for (std::size_t k = 1; k <= sheetCount; ++k) {
        xml += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(k) +
               ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    return xml + "</Types>";
}

std::string packageRelationships() {
    return std::string(kXmlDeclaration) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"xl/workbook.xml\"/></Relationships>";
}

std::string workbook(const std::vector<std::string>& names) {
    std::string xml(kXmlDeclaration);
    xml += "<workbook xmlns=\"" + std::string(kMain) + "\" xmlns:r=\"" + std::string(kRelationships) +
           "\"><bookViews><workbookView/></bookViews><sheets>";
    for (std::size_t k = 1; k <= names.size(); ++k) {
        xml += "<sheet name=\"";
        appendAttribute(xml, names[k - 1]);
        xml += "\" sheetId=\"" + std::to_string(k) + "\" r:id=\"rId" + std::to_string(k) + "\"/>";
    }
    return xml + "</sheets></workbook>";
}

std::string workbookRelationships(std::size_t sheetCount) {
    std::string xml(kXmlDeclaration);
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t k = 1; k <= sheetCount; ++k) {
        xml += "<Relationship Id=\"rId" + std::to_string(k) + "\" Type=\"" + std::string(kRelationships) +
               "/worksheet\" Target=\"worksheets/sheet" + std::to_string(k) + ".xml\"/>";
    }
    xml += "<Relationship Id=\"rId" + std::to_string(sheetCount + 1) + "\" Type=\"" + std::string(kRelationships) +
           "/styles\" Target=\"styles.xml\"/>";
    return xml + "</Relationships>";
}

// Style 0, every cell's default, is Text (@, number format 49) so that what
// a translator types stays text, top-aligned and wrapped; style 1 is the
// same in bold, for the header. Style 2 is style 0 again, named on every
// cell and column: LibreOffice gives a cell or column without a style its
// own default, General, under which 007 becomes 7 and =1+1 a formula.
std::string styles() {
    return std::string(kXmlDeclaration) + "<styleSheet xmlns=\"" + std::string(kMain) +
           "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"3\">"
           "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" "
           "applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\"/></xf>"
           "<xf numFmtId=\"49\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" "
           "applyFont=\"1\" applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\"/></xf>"
           "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" "
           "applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\"/></xf></cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
}

// The team's sheets' names beside ours and one another's, as the reader
// makes them (SheetNames.h).
void requireSheetNames(std::span<const model::SideTable> sheets) {
    std::unordered_set<std::string> names;
    for (const model::SideTable& sheet : sheets) {
        const std::string folded = foldedSheetName(sheet.name);
        if (!isSheetName(sheet.name) || isOwnSheetName(folded) || !names.insert(folded).second) {
            throw Error("A sheet of the workbook cannot be named \"" + sheet.name +
                        "\": a name is 1 to 31 characters without : \\ / ? * [ ], unlike any other sheet's.");
        }
    }
}

}  // namespace

std::vector<std::uint8_t> writeWorkbook(std::size_t entryCount, const RowsByIndex& entries, std::size_t removedCount,
                                        const RowsByIndex& removed, const WorkbookExtras& extras) {
    if (extras.columns.size() > kSheetColumns - kOwnColumns) {
        throw Error("The entries have " + std::to_string(extras.columns.size()) +
                    " columns besides ours, more than a sheet has.");
    }
    requireSheetNames(extras.sheets);
    std::vector<std::string> names;
    std::size_t entrySheets = (entryCount + kRowsPerSheet - 1) / kRowsPerSheet;
    if (entrySheets == 0) entrySheets = 1;
    for (std::size_t k = 0; k < entrySheets; ++k) names.push_back(sheetName(k));
    names.emplace_back("removed");
    for (const model::SideTable& sheet : extras.sheets) names.push_back(sheet.name);

    ZipWriter zip;
    writePart(zip, "[Content_Types].xml", contentTypes(names.size()));
    writePart(zip, "_rels/.rels", packageRelationships());
    writePart(zip, "xl/workbook.xml", workbook(names));
    writePart(zip, "xl/_rels/workbook.xml.rels", workbookRelationships(names.size()));
    writePart(zip, "xl/styles.xml", styles());
    for (std::size_t k = 0; k < entrySheets; ++k) {
        const std::size_t first = k * kRowsPerSheet;
        writeSheet(zip, k + 1, first, std::min(kRowsPerSheet, entryCount - first), entries, extras.columns);
    }
    writeSheet(zip, entrySheets + 1, 0, removedCount, removed, extras.columns);
    for (std::size_t k = 0; k < extras.sheets.size(); ++k) writeSideSheet(zip, entrySheets + 2 + k, extras.sheets[k]);
    return zip.finish();
}

std::vector<std::uint8_t> writeWorkbook(std::size_t entryCount, const RowsByIndex& entries,
                                        std::span<const Row> removed) {
    return writeWorkbook(entryCount, entries, removed.size(), [&](std::size_t k) { return viewOf(removed[k]); }, {});
}

std::vector<std::uint8_t> writeWorkbook(std::span<const Row> entries, std::span<const Row> removed) {
    return writeWorkbook(
        entries.size(), [&](std::size_t k) { return viewOf(entries[k]); }, removed);
}

}  // namespace vellicord::xlsx
