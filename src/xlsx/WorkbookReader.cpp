// Finds a workbook's sheets as the package format says: the package's
// relationships name the workbook part, the workbook lists its sheets by
// name and relationship id, and the workbook's relationships give each
// sheet's part (and those of the shared strings and styles). File names
// are never guessed.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "vellicord/base/Error.h"
#include "vellicord/xlsx/CellStyles.h"
#include "vellicord/xlsx/CellText.h"
#include "vellicord/xlsx/SheetNames.h"
#include "vellicord/xlsx/SheetReader.h"
#include "vellicord/xlsx/SideSheetReader.h"
#include "vellicord/xlsx/Workbook.h"
#include "vellicord/xlsx/WorkbookName.h"
#include "vellicord/xlsx/XmlTokenizer.h"
#include "vellicord/xlsx/ZipReader.h"

namespace vellicord::xlsx {

namespace {

using Token = XmlTokenizer::Token;

// One Relationship element of a .rels part; target is already a part name, resolved against the
// folder of the part the relationships belong to.
struct Relationship {
    std::string id, type, target;
};

// Relationship types are matched by their last segment, e.g. "/worksheet", so any namespace before
// it is accepted; an empty suffix matches every text.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The folder of a part ("xl/" for "xl/workbook.xml").
std::string folderOf(std::string_view part) {
    // A part with no slash, such as "workbook.xml" or the package root "", has the empty folder.
    const std::size_t slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// A relationship's target as a part name: relative to the source's
// folder, or from the package's root when it starts with /; "." and ".."
// resolved.
std::string resolveTarget(std::string_view folder, std::string_view target) {
    // Example: folder "xl/", target "../media/a.png" joins to "xl/../media/a.png"; the pieces xl,
    // .., media, a.png leave [media, a.png], giving "media/a.png". Target "/xl/styles.xml" drops
    // its slash and ignores the folder.
    std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                  : std::string(folder) + std::string(target);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The <= takes the piece after the last slash too; empty pieces from "//" or a trailing slash
    // are skipped, and a ".." at the root is dropped rather than refused.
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
    // Borrowed: the reader outlives every Package made from it.
    ZipReader& zip;
    std::string workbook;  // "workbook german.xlsx"

    ZipPart read(const std::string& part) { return zip.read(part); }
    // Used as the source named in the tokenizer's and the sheet readers' messages.
    std::string named(const std::string& part) const { return part + " of the " + workbook; }
};

std::vector<Relationship> relationshipsOf(Package& package, const std::string& part) {
    // For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels"; for the root "" it is
    // "_rels/.rels".
    const std::string relsPart = folderOf(part) + "_rels/" + part.substr(folderOf(part).size()) + ".rels";
    std::vector<Relationship> relationships;
    // A part without a relationships part simply has none; this is not an error here.
    if (!package.zip.has(relsPart)) return relationships;
    const ZipPart xml = package.read(relsPart);
    XmlTokenizer tokens(xml.text(), package.named(relsPart));
    for (Token token; (token = tokens.next()) != Token::End;) {
        if (token == Token::StartElement && tokens.localName() == "Relationship") {
            relationships.push_back({tokens.attribute("Id"), tokens.attribute("Type"),
                                     resolveTarget(folderOf(part), tokens.attribute("Target"))});
        }
    }
    return relationships;
}

// The first match in document order; the pointer is into relationships and lives only as long as
// that vector.
const Relationship* ofType(const std::vector<Relationship>& relationships, std::string_view type) {
    for (const Relationship& relationship : relationships) {
        if (endsWith(relationship.type, type)) return &relationship;
    }
    return nullptr;
}

// With an empty fileName the message reads "The file is not ...".
[[noreturn]] void notAWorkbook(std::string_view fileName, const std::string& what) {
    throw Error("The file " + (fileName.empty() ? std::string() : std::string(fileName) + " ") +
                "is not a spreadsheet workbook (" + what + "): save it as .xlsx (Excel Workbook).");
}

struct SheetEntry {
    std::string name;
    std::string part;
};

struct SheetList {
    std::vector<SheetEntry> worksheets;
    // Sheets of other kinds (charts, dialogs, macros), which no reader
    // takes: 'the chart sheet "Chart1"'.
    std::vector<std::string> others;
};

SheetList sheetsOf(Package& package, const std::string& workbookPart) {
    const std::vector<Relationship> relationships = relationshipsOf(package, workbookPart);
    const ZipPart xml = package.read(workbookPart);
    XmlTokenizer tokens(xml.text(), package.named(workbookPart));
    // By id, the first of an id given twice, so that a workbook of very
    // many sheets is read in time in proportion to their number.
    std::unordered_map<std::string_view, const Relationship*> byId;
    // emplace keeps an existing key, so the first relationship of a repeated id wins; the keys
    // view strings in relationships, which outlives the map.
    for (const Relationship& relationship : relationships) byId.emplace(relationship.id, &relationship);
    SheetList sheets;
    for (Token token; (token = tokens.next()) != Token::End;) {
        if (token != Token::StartElement || tokens.localName() != "sheet") continue;
        // A sheet whose id names no relationship is skipped: it is neither read nor listed among
        // the others.
        const auto found = byId.find(tokens.attribute("id"));
        if (found == byId.end()) continue;
        const Relationship& relationship = *found->second;
        // Sheets come out in the workbook's tab order; anything not a worksheet is only recorded
        // by name for the messages.
        if (endsWith(relationship.type, "/worksheet")) {
            sheets.worksheets.push_back({tokens.attribute("name"), relationship.target});
        } else {
            const bool chart = endsWith(relationship.type, "/chartsheet");
            sheets.others.push_back(std::string(chart ? "the chart sheet \"" : "the sheet \"") +
                                    tokens.attribute("name") + "\"");
        }
    }
    return sheets;
}

struct SharedStrings {
    std::vector<std::u16string> strings;
    // Parallel to strings: rich[i] belongs to strings[i].
    std::vector<bool> rich;  // runs formatted each
};

SharedStrings sharedStringsOf(Package& package, const std::string& part) {
    const ZipPart xml = package.read(part);
    XmlTokenizer tokens(xml.text(), package.named(part));
    SharedStrings shared;
    std::string text;
    // Depth of open rPh elements, whose phonetic text must not join the string; a count rather
    // than a flag keeps nesting right.
    std::size_t phonetic = 0;
    bool inText = false;
    bool rich = false;
    for (Token token; (token = tokens.next()) != Token::End;) {
        if (token == Token::StartElement) {
            const std::string_view name = tokens.localName();
            // Each si starts a new string, so text and rich never carry over from the previous
            // one.
            if (name == "si") {
                text.clear();
                rich = false;
            }
            if (name == "r") rich = true;
            if (name == "rPh") ++phonetic;
            if (name == "t" && phonetic == 0) inText = true;
        } else if (token == Token::EndElement) {
            const std::string_view name = tokens.localName();
            if (name == "rPh") --phonetic;
            if (name == "t") inText = false;
            if (name == "si") {
                std::u16string decoded;
                // Decoding waits for the si's end because the t runs of one string are
                // concatenated as UTF-8 first.
                if (!appendDecodedCellText(decoded, text)) tokens.fail("text that is not UTF-8");
                // A string's index is its si's position, which is how cells refer to it.
                shared.strings.push_back(std::move(decoded));
                shared.rich.push_back(rich);
            }
        } else if (token == Token::Text && inText) {
            text += tokens.text();
        }
    }
    return shared;
}

// "entries", "entries (2)", ...: the sheets of entries the writer makes,
// by their number (entries is 1); 0 for any other sheet.
std::size_t entriesSheetNumber(std::string_view name) {
    // "entries" is 1, "entries (2)" is 2, "entries (x)" and "entries ()" (length 10) are 0. At
    // most nine digits keeps stoul within range; "entries (0)" gives 0, so it counts as an
    // ordinary sheet.
    if (name == "entries") return 1;
    if (name.substr(0, 9) != "entries (" || !endsWith(name, ")") || name.size() < 11) return 0;
    const std::string_view digits = name.substr(9, name.size() - 10);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    return std::stoul(std::string(digits));
}

}  // namespace

namespace {

// Rows go to the sinks given, or into the book where there are none.
ReadWorkbook readBook(std::span<const std::uint8_t> bytes, std::string_view fileName, Extras extras,
                      const RowSink* onEntryRow, const RowSink* onRemovedRow) {
    ZipReader zip(bytes, fileName);
    Package package{zip, workbookNamed(fileName)};
    // The root relationships are required, unlike those of other parts, which may be absent.
    if (!zip.has("_rels/.rels")) notAWorkbook(fileName, "it has no package relationships");
    const std::vector<Relationship> root = relationshipsOf(package, "");
    const Relationship* office = ofType(root, "/officeDocument");
    if (office == nullptr) notAWorkbook(fileName, "it names no main document");
    const std::string workbookPart = office->target;
    const std::vector<Relationship> relationships = relationshipsOf(package, workbookPart);
    const SheetList list = sheetsOf(package, workbookPart);
    const std::vector<SheetEntry>& sheets = list.worksheets;
    if (sheets.empty()) notAWorkbook(fileName, "it has no sheets");

    SharedStrings strings;
    // Both the shared strings and the styles are optional; without them strings stays empty and
    // styles default-constructed.
    if (const Relationship* shared = ofType(relationships, "/sharedStrings"); shared && zip.has(shared->target)) {
        strings = sharedStringsOf(package, shared->target);
    }
    CellStyles styles;
    if (const Relationship* style = ofType(relationships, "/styles"); style && zip.has(style->target)) {
        styles = CellStyles(package.read(style->target).text(), package.named(style->target));
    }

    // The entries sheets in the order of their numbers, whatever order a
    // dragged tab left them in; without one, the first sheet.
    std::vector<std::pair<std::size_t, std::size_t>> entrySheets;
    // Marks the sheets read as entries or removed, so the loop below does not read them again as
    // the team's own.
    std::vector<bool> taken(sheets.size(), false);
    std::size_t removedSheet = sheets.size();
    for (std::size_t k = 0; k < sheets.size(); ++k) {
        if (const std::size_t number = entriesSheetNumber(sheets[k].name)) {
            entrySheets.emplace_back(number, k);
            taken[k] = true;
        }
        if (sheets[k].name == "removed") {
            // Only the first "removed" is read; any later one is still taken, so it is neither
            // read nor reported.
            if (removedSheet == sheets.size()) removedSheet = k;
            taken[k] = true;
        }
    }
    // Example: tabs "entries (3)", "entries", "entries (2)" give numbers 3, 1, 2 and are read as
    // entries, entries (2), entries (3); stable_sort keeps tab order among equal numbers.
    std::stable_sort(entrySheets.begin(), entrySheets.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // With no entries sheet the first sheet is read as entries whatever its name, even "removed";
    // the check below then keeps it from being read twice.
    if (entrySheets.empty()) {
        entrySheets.emplace_back(1, 0);
        taken[0] = true;
    }

    ReadWorkbook workbook;
    EntrySheets entries{workbook, extras, {}};
    const SheetShared shared{strings.strings, strings.rich, styles};
    // index is the sheet's position in workbook.sheetNames.
    const auto source = [&](const SheetEntry& sheet, const ZipPart& xml, std::uint32_t index) {
        return SheetSource{xml.text(), package.named(sheet.part), sheet.name, index, fileName, package.workbook};
    };
    const RowSink keepEntry = [&workbook](ReadRow& row) { workbook.entries.push_back(std::move(row)); };
    const RowSink keepRemoved = [&workbook](ReadRow& row) { workbook.removed.push_back(std::move(row)); };
    const auto read = [&](const SheetEntry& sheet, const RowSink& onRow) {
        const ZipPart xml = zip.read(sheet.part);
        // Taken before the push, so it equals the position of the name about to be added.
        const auto index = static_cast<std::uint32_t>(workbook.sheetNames.size());
        workbook.sheetNames.push_back(sheet.name);
        readSheet(source(sheet, xml, index), shared, onRow, entries);
    };
    // With sinks given, rows go only to them and the workbook's entries and removed stay empty.
    for (const auto& [number, k] : entrySheets) read(sheets[k], onEntryRow ? *onEntryRow : keepEntry);
    if (removedSheet != sheets.size() && removedSheet != entrySheets.front().second) {
        read(sheets[removedSheet], onRemovedRow ? *onRemovedRow : keepRemoved);
    }
    KeptSheetNames keptNames;
    for (std::size_t k = 0; k < sheets.size(); ++k) {
        if (taken[k]) continue;
        const SheetEntry& sheet = sheets[k];
        const std::string theSheet = "the sheet \"" + sheet.name + "\"";
        workbook.unread.push_back(theSheet);
        // With Skip the sheet is still reported as unread, but its cells are not read.
        if (extras == Extras::Skip) continue;
        model::SideTable& table = workbook.extraSheets.emplace_back();
        // When take gives back a name other than the sheet's, the change is reported in notKept.
        table.name = keptNames.take(sheet.name);
        if (table.name != sheet.name) {
            workbook.notKept.push_back("the name of " + theSheet + " (it is \"" + table.name + "\" in the new file)");
        }
        const ZipPart xml = zip.read(sheet.part);
        // Side sheets all take index 0; they get no place in sheetNames.
        readSideSheet(source(sheet, xml, 0), shared, table, workbook.notKept);
    }
    // Chart and other sheets are always reported unread; with Keep they are also reported as not
    // kept, since nothing reads them.
    for (const std::string& other : list.others) {
        workbook.unread.push_back(other);
        if (extras == Extras::Keep) workbook.notKept.push_back(other);
    }
    return workbook;
}

}  // namespace

ReadWorkbook readWorkbook(std::span<const std::uint8_t> bytes, std::string_view fileName, Extras extras) {
    return readBook(bytes, fileName, extras, nullptr, nullptr);
}

ReadWorkbook readWorkbookRows(std::span<const std::uint8_t> bytes, std::string_view fileName, const RowSink& onEntryRow,
                              const RowSink& onRemovedRow) {
    // Extras::Skip: the team's sheets are listed as unread but not read.
    return readBook(bytes, fileName, Extras::Skip, &onEntryRow, &onRemovedRow);
}

}  // namespace vellicord::xlsx
