#include "input/WorkbookTable.h"

#include <unordered_map>

#include "base/Error.h"
#include "base/Utf16.h"
#include "po/PoForms.h"
#include "po/PoWriter.h"
#include "po/TableText.h"

namespace vellicord::input {
namespace {

// "entries row 12 (id 42)": where a row's fault is, for messages.
std::string rowName(const xlsx::ReadWorkbook& book, const xlsx::ReadRow& row) {
    return book.sheetNames[row.sheet] + " row " + std::to_string(row.rowNumber) + " (id " + std::to_string(row.row.id) +
           ")";
}

// LF alone as every line break: what a spreadsheet program leaves of CR LF.
bool breaksWithLfAlone(std::u16string_view text) {
    return text.find(u'\n') != std::u16string_view::npos && text.find(u'\r') == std::u16string_view::npos;
}

void appendWithCrLf(std::u16string_view text, huf::CodeUnitBuffer& out) {
    char16_t* const first = out.room(2 * text.size());
    char16_t* o = first;
    for (const char16_t unit : text) {
        if (unit == u'\n') *o++ = u'\r';
        *o++ = unit;
    }
    out.extend(static_cast<std::size_t>(o - first));
}

// A table text's PO string (TableText.h): NUL as "#0", a "#" that would
// read as an escape as "#35". False for a lone surrogate.
bool appendPoForm(std::u16string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\0') {
            out += "#0";
        } else if (text[i] == u'#' && po::hashNeedsEscape(text, i)) {
            out += "#35";
        } else {
            const std::size_t end = i + (text::isHighSurrogate(text[i]) && i + 1 < text.size() ? 2 : 1);
            if (!appendUtf8(text.substr(i, end - i), out)) return false;
            i = end - 1;
        }
    }
    return true;
}

// Contexts as -po writes them: the k-th row with an id gets "<id> (<k>)".
class Contexts {
public:
    const std::string& of(std::uint32_t id) {
        const std::uint32_t rank = ++ranks_[id];
        text_ = std::to_string(id);
        if (rank > 1) text_ += " (" + std::to_string(rank) + ")";
        return text_;
    }

private:
    std::unordered_map<std::uint32_t, std::uint32_t> ranks_;
    std::string text_;
};

}  // namespace

bool isWorkbook(std::span<const std::uint8_t> content) {
    return isZipFile(content);
}

po::EntryState rowState(const xlsx::RowView& row) {
    if (row.translation.empty()) return po::EntryState::Untranslated;
    return row.status == xlsx::RowStatus::NeedsReview ? po::EntryState::Fuzzy : po::EntryState::Translated;
}

WorkbookTable packTableOfWorkbook(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    xlsx::ReadWorkbook book = xlsx::readWorkbook(bytes, fileName);
    WorkbookTable packed;
    TableInput& table = packed.table;
    table.kind = InputKind::Workbook;
    table.lines.reserve(book.entries.size());
    for (const xlsx::ReadRow& read : book.entries) {
        const xlsx::Row& row = read.row;
        const po::EntryState state = rowState(row);
        packed.counts.add(state);
        const std::u16string& text = state == po::EntryState::Translated ? row.translation : row.source;
        if (text.find(u'\uFFFF') != std::u16string::npos) {
            throw Error(rowName(book, read) + ": the character U+FFFF cannot be packed");
        }
        table.ids.push_back(row.id);
        huf::CodeUnitBuffer& out = table.texts.appendable();
        if (read.sourceUsesCrLf && breaksWithLfAlone(text)) {
            appendWithCrLf(text, out);
            ++packed.restoredCrLf;
        } else {
            out.append(text);
        }
        table.texts.closeText();
        table.lines.push_back(read.rowNumber);
    }
    packed.counts.obsolete = book.removed.size();
    packed.warnings = std::move(book.warnings);
    return packed;
}

std::string workbookAsPo(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    const xlsx::ReadWorkbook book = xlsx::readWorkbook(bytes, fileName);
    po::PoWriter writer;
    std::string previous, note;
    const auto write = [&](const xlsx::ReadRow& read, const std::string& context, bool obsolete) {
        const xlsx::Row& row = read.row;
        po::OutEntry entry;
        entry.obsolete = obsolete;
        entry.msgctxt = context;
        entry.msgid = std::u16string_view(row.source);
        entry.msgstr = std::u16string_view(row.translation);
        entry.fuzzy = rowState(row) == po::EntryState::Fuzzy;
        previous.clear();
        note.clear();
        bool carried = appendUtf8(row.note, note);
        entry.translatorComments = note;
        if (entry.fuzzy && !row.previousSource.empty()) {
            carried = appendPoForm(row.previousSource, previous) && carried;
            entry.previousMsgid = previous;
        }
        if (!carried || !writer.write(entry)) {
            throw Error(rowName(book, read) +
                        ": a text holds a lone surrogate, which the PO rules that carry a translation over cannot "
                        "hold; fix the text in the workbook");
        }
    };
    Contexts active, removed;
    for (const xlsx::ReadRow& read : book.entries) write(read, active.of(read.row.id), false);
    for (const xlsx::ReadRow& read : book.removed) write(read, removed.of(read.row.id), true);
    writer.finish();
    return std::string(writer.written());
}

std::u16string utf16Of(std::string_view utf8) {
    std::u16string units(utf8.size(), u'\0');
    char16_t* const first = units.data();
    char16_t* o = first;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        const unsigned char lead = *p;
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (end - p < length) break;  // the PO reader let only valid UTF-8 through
        if (length == 1) {
            *o++ = lead;
        } else if (length == 2) {
            *o++ = static_cast<char16_t>((lead & 0x1Fu) << 6 | (p[1] & 0x3Fu));
        } else if (length == 3) {
            *o++ = static_cast<char16_t>((lead & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu));
        } else {
            o = text::writeSurrogates(
                o, (lead & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu));
        }
        p += length;
    }
    units.resize(static_cast<std::size_t>(o - first));
    return units;
}

bool appendUtf8(std::u16string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (text::isSurrogate(text[i])) {
            if (!text::isHighSurrogate(text[i]) || i + 1 >= text.size() || !text::isLowSurrogate(text[i + 1])) {
                return false;
            }
            c = text::joinSurrogates(text[i], text[i + 1]);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return true;
}

}  // namespace vellicord::input
