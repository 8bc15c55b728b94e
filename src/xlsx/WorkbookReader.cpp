// Finds a workbook's sheets as the package format says: the package's
// relationships name the workbook part, the workbook lists its sheets by
// name and relationship id, and the workbook's relationships give each
// sheet's part (and those of the shared strings and styles). File names
// are never guessed.
#include <string>
#include <utility>

#include "base/Error.h"
#include "xlsx/CellStyles.h"
#include "xlsx/CellText.h"
#include "xlsx/SheetReader.h"
#include "xlsx/Workbook.h"
#include "xlsx/XmlTokenizer.h"
#include "xlsx/ZipReader.h"

namespace vellicord::xlsx {

namespace {

using Token = XmlTokenizer::Token;

struct Relationship {
    std::string id, type, target;
};

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The folder of a part ("xl/" for "xl/workbook.xml").
std::string folderOf(std::string_view part) {
    const std::size_t slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// A relationship's target as a part name: relative to the source's
// folder, or from the package's root when it starts with /; "." and ".."
// resolved.
std::string resolveTarget(std::string_view folder, std::string_view target) {
    std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                  : std::string(folder) + std::string(target);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        const std::string piece = joined.substr(start, slash - start);
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& piece : parts) out += (out.empty() ? "" : "/") + piece;
    return out;
}

std::vector<Relationship> relationshipsOf(ZipReader& zip, const std::string& part) {
    const std::string relsPart = folderOf(part) + "_rels/" + part.substr(folderOf(part).size()) + ".rels";
    std::vector<Relationship> relationships;
    if (!zip.has(relsPart)) return relationships;
    const std::string xml = zip.read(relsPart);
    XmlTokenizer tokens(xml, relsPart);
    for (Token token; (token = tokens.next()) != Token::End;) {
        if (token == Token::StartElement && tokens.localName() == "Relationship") {
            relationships.push_back({tokens.attribute("Id"), tokens.attribute("Type"),
                                     resolveTarget(folderOf(part), tokens.attribute("Target"))});
        }
    }
    return relationships;
}

const Relationship* ofType(const std::vector<Relationship>& relationships, std::string_view type) {
    for (const Relationship& relationship : relationships) {
        if (endsWith(relationship.type, type)) return &relationship;
    }
    return nullptr;
}

[[noreturn]] void notAWorkbook(const std::string& what) {
    throw Error("The file is not a spreadsheet workbook (" + what + "): save it as .xlsx (Excel Workbook).");
}

struct SheetEntry {
    std::string name;
    std::string part;
};

std::vector<SheetEntry> sheetsOf(ZipReader& zip, const std::string& workbookPart) {
    const std::vector<Relationship> relationships = relationshipsOf(zip, workbookPart);
    const std::string xml = zip.read(workbookPart);
    XmlTokenizer tokens(xml, workbookPart);
    std::vector<SheetEntry> sheets;
    for (Token token; (token = tokens.next()) != Token::End;) {
        if (token != Token::StartElement || tokens.localName() != "sheet") continue;
        const std::string id = tokens.attribute("id");
        for (const Relationship& relationship : relationships) {
            if (relationship.id == id && endsWith(relationship.type, "/worksheet")) {
                sheets.push_back({tokens.attribute("name"), relationship.target});
            }
        }
    }
    return sheets;
}

std::vector<std::u16string> sharedStringsOf(ZipReader& zip, const std::string& part) {
    const std::string xml = zip.read(part);
    XmlTokenizer tokens(xml, part);
    std::vector<std::u16string> strings;
    std::string text;
    std::size_t phonetic = 0;
    bool inText = false;
    for (Token token; (token = tokens.next()) != Token::End;) {
        if (token == Token::StartElement) {
            const std::string_view name = tokens.localName();
            if (name == "si") text.clear();
            if (name == "rPh") ++phonetic;
            if (name == "t" && phonetic == 0) inText = true;
        } else if (token == Token::EndElement) {
            const std::string_view name = tokens.localName();
            if (name == "rPh") --phonetic;
            if (name == "t") inText = false;
            if (name == "si") {
                std::u16string decoded;
                if (!appendDecodedCellText(decoded, text)) tokens.fail("text that is not UTF-8");
                strings.push_back(std::move(decoded));
            }
        } else if (token == Token::Text && inText) {
            text += tokens.text();
        }
    }
    return strings;
}

// "entries", "entries (2)", ...: the sheets of entries the writer makes.
bool isEntriesSheet(std::string_view name) {
    if (name == "entries") return true;
    if (name.substr(0, 9) != "entries (" || !endsWith(name, ")") || name.size() < 11) return false;
    const std::string_view digits = name.substr(9, name.size() - 10);
    return digits.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

ReadWorkbook readWorkbook(std::span<const std::uint8_t> bytes) {
    ZipReader zip(bytes);
    if (!zip.has("_rels/.rels")) notAWorkbook("it has no package relationships");
    const std::vector<Relationship> package = relationshipsOf(zip, "");
    const Relationship* office = ofType(package, "/officeDocument");
    if (office == nullptr) notAWorkbook("it names no main document");
    const std::string workbookPart = office->target;
    const std::vector<Relationship> relationships = relationshipsOf(zip, workbookPart);
    const std::vector<SheetEntry> sheets = sheetsOf(zip, workbookPart);
    if (sheets.empty()) notAWorkbook("it has no sheets");

    std::vector<std::u16string> strings;
    if (const Relationship* shared = ofType(relationships, "/sharedStrings"); shared && zip.has(shared->target)) {
        strings = sharedStringsOf(zip, shared->target);
    }
    CellStyles styles;
    if (const Relationship* style = ofType(relationships, "/styles"); style && zip.has(style->target)) {
        styles = CellStyles(zip.read(style->target), style->target);
    }

    ReadWorkbook workbook;
    bool anyEntries = false;
    for (const SheetEntry& sheet : sheets) anyEntries = anyEntries || isEntriesSheet(sheet.name);
    const SheetShared shared{strings, styles};
    for (std::size_t k = 0; k < sheets.size(); ++k) {
        const bool entries = anyEntries ? isEntriesSheet(sheets[k].name) : k == 0;
        const bool removed = sheets[k].name == "removed";
        if (!entries && !removed) continue;
        const std::string xml = zip.read(sheets[k].part);
        const auto index = static_cast<std::uint32_t>(workbook.sheetNames.size());
        workbook.sheetNames.push_back(sheets[k].name);
        readSheet({xml, sheets[k].part, sheets[k].name, index}, shared, entries ? workbook.entries : workbook.removed,
                  workbook.warnings);
    }
    return workbook;
}

}  // namespace vellicord::xlsx
