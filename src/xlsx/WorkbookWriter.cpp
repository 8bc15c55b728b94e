// The workbook's parts: the package's content types and relationships, the
// workbook with its sheet list, one style sheet, and the sheets, each
// streamed through deflate as its XML is made. Texts go in as inline
// strings (t="inlineStr"): a table's texts are nearly all different, so a
// shared-strings table would only add a lookup and hold every text in
// memory until the end.
#include <algorithm>
#include <charconv>
#include <string>

#include "vellicord/base/Error.h"
#include "vellicord/xlsx/CellText.h"
#include "vellicord/xlsx/Workbook.h"
#include "vellicord/xlsx/ZipWriter.h"

namespace vellicord::xlsx {

namespace {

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

// Streams one sheet: its settings, the header row, the rows.
class SheetStream {
public:
    SheetStream(ZipWriter& zip, std::size_t rowCount) : zip_(zip) {
        xml_.reserve(kPieceCapacity);
        xml_ += kXmlDeclaration;
        xml_ += "<worksheet xmlns=\"";
        xml_ += kMain;
        xml_ += "\" xmlns:r=\"";
        xml_ += kRelationships;
        xml_ += "\"><dimension ref=\"A1:G";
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
        xml_ += "</cols><sheetData><row r=\"1\">";
        for (std::size_t column = 0; column < kColumnCount; ++column) {
            cellStart(column, 1);
            xml_ += kColumns[column].header;
            cellEnd();
        }
        xml_ += "</row>";
    }

    void row(const RowView& row, std::uint64_t number) {
        const std::u16string_view texts[] = {row.source, row.translation, row.previousSource, row.note};
        for (std::size_t k = 0; k < std::size(texts); ++k) {
            if (texts[k].size() > kCellLimit) refuseLength(row.id, k, texts[k].size());
        }
        xml_ += "<row r=\"";
        appendNumber(xml_, number);
        xml_ += "\">";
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
            xml_ += "CRLF";
            cellEnd();
        }
        xml_ += "</row>";
        if (xml_.size() >= kFlushSize) flush();
    }

    void finish() {
        xml_ +=
            "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
            "footer=\"0.3\"/></worksheet>";
        flush();
    }

private:
    // A cell of an inline string; the header row takes the bold style 1,
    // the others style 2, which is Text (@) and wraps.
    void cellStart(std::size_t column, std::uint64_t number, bool preserve = false) {
        xml_ += "<c r=\"";
        xml_ += static_cast<char>('A' + column);
        appendNumber(xml_, number);
        xml_ += number == 1 ? "\" s=\"1\" t=\"inlineStr\"><is><t" : "\" s=\"2\" t=\"inlineStr\"><is><t";
        xml_ += preserve ? " xml:space=\"preserve\">" : ">";
    }

    void cellEnd() { xml_ += "</t></is></c>"; }

    // An empty text has no cell at all.
    void textCell(std::size_t column, std::uint64_t number, std::u16string_view text) {
        if (text.empty()) return;
        cellStart(column, number, needsPreserve(text));
        appendCellText(xml_, text);
        cellEnd();
    }

    // field: 0 source, 1 translation, 2 previous source, 3 note.
    [[noreturn]] static void refuseLength(std::uint32_t id, std::size_t field, std::size_t length) {
        static constexpr const char* kFields[] = {"source", "translation", "previous source", "note"};
        throw Error("The " + std::string(kFields[field]) + " of id " + std::to_string(id) + " has " +
                    std::to_string(length) + " UTF-16 code units, more than the " + std::to_string(kCellLimit) +
                    " a spreadsheet cell holds: use a PO file or the text table for this table.");
    }

    void flush() {
        zip_.writePiece(xml_);
        xml_.reserve(kPieceCapacity);
    }

    ZipWriter& zip_;
    std::string xml_;
};

// Rows first to first + count of rowAt.
void writeSheet(ZipWriter& zip, std::size_t number, std::size_t first, std::size_t count, const RowsByIndex& rowAt) {
    zip.beginEntry("xl/worksheets/sheet" + std::to_string(number) + ".xml");
    SheetStream sheet(zip, count);
    std::uint64_t rowNumber = 2;
    for (std::size_t k = first; k < first + count; ++k) sheet.row(rowAt(k), rowNumber++);
    sheet.finish();
    zip.endEntry();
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
        xml += "<sheet name=\"" + names[k - 1] + "\" sheetId=\"" + std::to_string(k) + "\" r:id=\"rId" +
               std::to_string(k) + "\"/>";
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

}  // namespace

std::vector<std::uint8_t> writeWorkbook(std::size_t entryCount, const RowsByIndex& entries,
                                        std::span<const Row> removed) {
    std::vector<std::string> names;
    std::size_t entrySheets = (entryCount + kRowsPerSheet - 1) / kRowsPerSheet;
    if (entrySheets == 0) entrySheets = 1;
    for (std::size_t k = 0; k < entrySheets; ++k) names.push_back(sheetName(k));
    names.emplace_back("removed");

    ZipWriter zip;
    writePart(zip, "[Content_Types].xml", contentTypes(names.size()));
    writePart(zip, "_rels/.rels", packageRelationships());
    writePart(zip, "xl/workbook.xml", workbook(names));
    writePart(zip, "xl/_rels/workbook.xml.rels", workbookRelationships(names.size()));
    writePart(zip, "xl/styles.xml", styles());
    for (std::size_t k = 0; k < entrySheets; ++k) {
        const std::size_t first = k * kRowsPerSheet;
        writeSheet(zip, k + 1, first, std::min(kRowsPerSheet, entryCount - first), entries);
    }
    writeSheet(zip, entrySheets + 1, 0, removed.size(), [&](std::size_t k) { return viewOf(removed[k]); });
    return zip.finish();
}

std::vector<std::uint8_t> writeWorkbook(std::span<const Row> entries, std::span<const Row> removed) {
    return writeWorkbook(
        entries.size(), [&](std::size_t k) { return viewOf(entries[k]); }, removed);
}

}  // namespace vellicord::xlsx
