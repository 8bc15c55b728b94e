// The escaping scans for the few bytes that need a backslash and copies the
// runs between them whole; gettext writes every other byte, control
// characters included, as it is. A table's text is escaped straight from
// UTF-16 (PoForms.h), so that a large table's texts are not first copied
// into UTF-8.
#include "vellicord/po/PoWriter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "vellicord/base/HugePages.h"
#include "vellicord/base/PlainRuns.h"
#include "vellicord/po/Catalog.h"
#include "vellicord/po/PoEscapes.h"
#include "vellicord/po/PoForms.h"

namespace vellicord::po {
namespace {

constexpr std::size_t kFlushBytes = std::size_t{4} << 20;

// Whether a line break stands before the last character: gettext then
// writes the string as lines behind an empty first one.
bool spansLines(std::string_view text) {
    const std::size_t inner = text.find('\n');
    return inner != std::string_view::npos && inner + 1 != text.size();
}

bool spansLines(std::u16string_view text) {
    return text::findLineFeed(text.data(), text.size()) + 1 < text.size();
}

}  // namespace

char* PoWriter::room(std::size_t bytes) {
    if (capacity_ - size_ < bytes) {
        const std::size_t capacity = std::max({capacity_ * 2, size_ + bytes, std::size_t{65536}});
        // Uninitialised, as make_unique_for_overwrite would give, which the
        // page's WebAssembly build's standard library lacks.
        std::unique_ptr<char[]> grown(new char[capacity]);
        platform::preferHugePages(grown.get(), capacity);
        if (size_ > 0) std::memcpy(grown.get(), out_.get(), size_);
        out_ = std::move(grown);
        capacity_ = capacity;
    }
    return out_.get() + size_;
}

void PoWriter::append(std::string_view text) {
    if (text.empty()) return;  // memcpy must not see an empty view's null
    std::memcpy(room(text.size()), text.data(), text.size());
    size_ += text.size();
}

void PoWriter::quoted(std::string_view text) {
    // Every byte may take two: a backslash and its letter.
    char* const first = room(2 * text.size() + 3);
    char* o = first;
    *o++ = '"';
    for (const char c : text) {
        const char escape = kEscapeLetter[static_cast<unsigned char>(c)];
        if (escape == 0) {
            *o++ = c;
        } else {
            *o++ = '\\';
            *o++ = escape;
        }
    }
    *o++ = '"';
    *o++ = '\n';
    size_ += static_cast<std::size_t>(o - first);
}

bool PoWriter::quotedTable(std::u16string_view text) {
    char* const first = room(maxPoUnitsSize(text.size()) + 3);
    char* o = first;
    *o++ = '"';
    // The caller splits the lines, so a line break is the last unit here.
    TextShape shape;
    o = writePoUnits(o, text, true, shape);
    if (shape.loneSurrogate) return false;
    *o++ = '"';
    *o++ = '\n';
    size_ += static_cast<std::size_t>(o - first);
    return true;
}

bool PoWriter::string(std::string_view prefix, std::string_view keyword, const OutText& text) {
    append(prefix);
    append(keyword);
    append(" ");
    if (!(text.isTable ? spansLines(text.table) : spansLines(text.po))) {
        if (text.isTable) return quotedTable(text.table);
        quoted(text.po);
        return true;
    }
    append("\"\"\n");
    std::string_view po = text.po;
    std::u16string_view table = text.table;
    while (!po.empty() || !table.empty()) {
        append(prefix);
        if (text.isTable) {
            const std::size_t length = std::min(text::findLineFeed(table.data(), table.size()) + 1, table.size());
            if (!quotedTable(table.substr(0, length))) return false;
            table.remove_prefix(length);
        } else {
            const std::size_t end = po.find('\n');
            const std::size_t length = end == std::string_view::npos ? po.size() : end + 1;
            quoted(po.substr(0, length));
            po.remove_prefix(length);
        }
    }
    return true;
}

void PoWriter::comments(std::string_view marker, std::string_view text) {
    if (text.empty()) return;
    for (;;) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        append(marker);
        if (!line.empty()) {
            append(" ");
            append(line);
        }
        append("\n");
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

bool PoWriter::write(const OutEntry& entry) {
    if (!first_) append("\n");
    first_ = false;
    comments("#", entry.translatorComments);
    comments("#.", entry.extractedComments);
    comments("#:", entry.references);
    if (entry.fuzzy || !entry.flags.empty()) {
        append("#,");
        if (entry.fuzzy) append(" fuzzy");
        if (entry.fuzzy && !entry.flags.empty()) append(",");
        if (!entry.flags.empty()) {
            append(" ");
            append(entry.flags);
        }
        append("\n");
    }
    const std::string_view previous = entry.obsolete ? "#~| " : "#| ";
    if (entry.previousMsgctxt) string(previous, "msgctxt", *entry.previousMsgctxt);
    if (entry.previousMsgid) string(previous, "msgid", *entry.previousMsgid);
    const std::string_view prefix = entry.obsolete ? "#~ " : "";
    if (entry.msgctxt) string(prefix, "msgctxt", *entry.msgctxt);
    if (!string(prefix, "msgid", entry.msgid) || !string(prefix, "msgstr", entry.msgstr)) return false;
    if (flush_ && size_ >= kFlushBytes) {
        flush_(written());
        size_ = 0;
    }
    return true;
}

void PoWriter::finish() {
    if (flush_ && size_ > 0) {
        flush_(written());
        size_ = 0;
    }
}

OutEntry asOutEntry(const Entry& entry) {
    OutEntry out;
    out.translatorComments = entry.translatorComments;
    out.extractedComments = entry.extractedComments;
    out.references = entry.references;
    out.flags = entry.flags;
    out.fuzzy = entry.fuzzy;
    out.obsolete = entry.obsolete;
    out.previousMsgctxt = entry.previousMsgctxt;
    out.previousMsgid = entry.previousMsgid;
    out.msgctxt = entry.msgctxt;
    out.msgid = entry.msgid;
    out.msgstr = entry.msgstr;
    return out;
}

std::string writeCatalog(const Catalog& catalog) {
    PoWriter writer;
    for (const Entry& entry : catalog.entries) {
        // A catalog's strings are PO strings, never a table's text.
        [[maybe_unused]] const bool written = writer.write(asOutEntry(entry));
    }
    return std::string(writer.written());
}

}  // namespace vellicord::po
