// Finds a workbook's sheets as the package format says: the package's
// relationships name the workbook part, the workbook lists its sheets by
// name and relationship id, and the workbook's relationships give each
// sheet's part (and those of the shared strings and styles). File names
// are never guessed.
#include <algorithm>
#include <string>
#include <utility>

#include "vellicord/base/Error.h"
#include "vellicord/xlsx/CellStyles.h"
#include "vellicord/xlsx/CellText.h"
#include "vellicord/xlsx/SheetReader.h"
#include "vellicord/xlsx/Workbook.h"
#include "vellicord/xlsx/WorkbookName.h"
#include "vellicord/xlsx/XmlTokenizer.h"
#include "vellicord/xlsx/ZipReader.h"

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

// The package's parts, for reading and for naming in messages.
struct Package {
    ZipReader& zip;
    std::string workbook;  // "workbook german.xlsx"

    std::string read(const std::string& part) { return zip.read(part); }
    std::string named(const std::string& part) const { return part + " of the " + workbook; }
};

std::vector<Relationship> relationshipsOf(Package& package, const std::string& part) {
    const std::string relsPart = folderOf(part) + "_rels/" + part.substr(folderOf(part).size()) + ".rels";
    std::vector<Relationship> relationships;
    if (!package.zip.has(relsPart)) return relationships;
    const std::string xml = package.read(relsPart);
    XmlTokenizer tokens(xml, package.named(relsPart));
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

[[noreturn]] void notAWorkbook(std::string_view fileName, const std::string& what) {
    throw Error("The file " + (fileName.empty() ? std::string() : std::string(fileName) + " ") +
                "is not a spreadsheet workbook (" + what + "): save it as .xlsx (Excel Workbook).");
}

struct SheetEntry {
    std::string name;
    std::string part;
};

std::vector<SheetEntry> sheetsOf(Package& package, const std::string& workbookPart) {
    const std::vector<Relationship> relationships = relationshipsOf(package, workbookPart);
    const std::string xml = package.read(workbookPart);
    XmlTokenizer tokens(xml, package.named(workbookPart));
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

std::vector<std::u16string> sharedStringsOf(Package& package, const std::string& part) {
    const std::string xml = package.read(part);
    XmlTokenizer tokens(xml, package.named(part));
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

// "entries", "entries (2)", ...: the sheets of entries the writer makes,
// by their number (entries is 1); 0 for any other sheet.
std::size_t entriesSheetNumber(std::string_view name) {
    if (name == "entries") return 1;
    if (name.substr(0, 9) != "entries (" || !endsWith(name, ")") || name.size() < 11) return 0;
    const std::string_view digits = name.substr(9, name.size() - 10);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    return std::stoul(std::string(digits));
}

}  // namespace

ReadWorkbook readWorkbook(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    ZipReader zip(bytes, fileName);
    Package package{zip, workbookNamed(fileName)};
    if (!zip.has("_rels/.rels")) notAWorkbook(fileName, "it has no package relationships");
    const std::vector<Relationship> root = relationshipsOf(package, "");
    const Relationship* office = ofType(root, "/officeDocument");
    if (office == nullptr) notAWorkbook(fileName, "it names no main document");
    const std::string workbookPart = office->target;
    const std::vector<Relationship> relationships = relationshipsOf(package, workbookPart);
    std::vector<SheetEntry> sheets = sheetsOf(package, workbookPart);
    if (sheets.empty()) notAWorkbook(fileName, "it has no sheets");

    std::vector<std::u16string> strings;
    if (const Relationship* shared = ofType(relationships, "/sharedStrings"); shared && zip.has(shared->target)) {
        strings = sharedStringsOf(package, shared->target);
    }
    CellStyles styles;
    if (const Relationship* style = ofType(relationships, "/styles"); style && zip.has(style->target)) {
        styles = CellStyles(package.read(style->target), package.named(style->target));
    }

    // The entries sheets in the order of their numbers, whatever order a
    // dragged tab left them in; without one, the first sheet.
    std::vector<std::pair<std::size_t, const SheetEntry*>> entrySheets;
    const SheetEntry* removedSheet = nullptr;
    for (const SheetEntry& sheet : sheets) {
        if (const std::size_t number = entriesSheetNumber(sheet.name)) entrySheets.emplace_back(number, &sheet);
        if (sheet.name == "removed" && removedSheet == nullptr) removedSheet = &sheet;
    }
    std::stable_sort(entrySheets.begin(), entrySheets.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (entrySheets.empty()) entrySheets.emplace_back(1, &sheets.front());

    ReadWorkbook workbook;
    const SheetShared shared{strings, styles};
    const auto read = [&](const SheetEntry& sheet, std::vector<ReadRow>& rows) {
        const std::string xml = zip.read(sheet.part);
        const auto index = static_cast<std::uint32_t>(workbook.sheetNames.size());
        workbook.sheetNames.push_back(sheet.name);
        readSheet({xml, package.named(sheet.part), sheet.name, index, fileName, package.workbook}, shared, rows,
                  workbook.warnings, workbook.unread);
    };
    for (const auto& [number, sheet] : entrySheets) read(*sheet, workbook.entries);
    if (removedSheet != nullptr && removedSheet != entrySheets.front().second) read(*removedSheet, workbook.removed);
    for (const SheetEntry& sheet : sheets) {
        const bool taken = sheet.name == "removed" || std::any_of(entrySheets.begin(), entrySheets.end(),
                                                                  [&](const auto& e) { return e.second == &sheet; });
        if (!taken) workbook.unread.push_back("the sheet \"" + sheet.name + "\"");
    }
    return workbook;
}

}  // namespace vellicord::xlsx
