// Writes PO entries in the form gettext's own tools write them with
// --no-wrap: comments in their order (translator, extracted, references,
// flags, previous strings), one blank line between entries, a string with
// a line break before its end split after each "\n" behind an empty first
// line, and only the escapes gettext writes. A file written here is left
// byte for byte as it is by `msgcat --no-wrap`, so when a translator's tool
// rewrites it, version control shows only real changes.
//
// Everything goes into one buffer, written through a pointer and never
// cleared first, that grows by doubling; with a flush function the buffer
// is handed over whenever it holds a few megabytes and then reused, so a
// large file never has to be held whole.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vellicord::po {

struct Entry;
class Catalog;

// A msgid or msgstr to write: a PO string (UTF-8, as the reader gives it),
// or a table's text (UTF-16), which the writer turns into its PO form
// (TableText.h) as it escapes it, in one pass.
struct OutText {
    OutText() = default;
    OutText(std::string_view text) : po(text) {}
    OutText(std::u16string_view text) : table(text), isTable(true) {}

    bool empty() const { return isTable ? table.empty() : po.empty(); }
    bool startsWithBreak() const { return isTable ? table.starts_with(u'\n') : po.starts_with('\n'); }
    bool endsWithBreak() const { return isTable ? table.ends_with(u'\n') : po.ends_with('\n'); }

    std::string_view po;
    std::u16string_view table;
    bool isTable = false;
};

// One entry to write; the comments and contexts are PO strings.
struct OutEntry {
    std::string_view translatorComments;
    std::string_view extractedComments;
    std::string_view references;
    std::string_view flags;  // without fuzzy
    bool fuzzy = false;
    bool obsolete = false;
    std::optional<std::string_view> previousMsgctxt;
    std::optional<OutText> previousMsgid;
    std::optional<std::string_view> msgctxt;
    OutText msgid;
    OutText msgstr;
};

// An entry as read, to be written again as it was.
OutEntry asOutEntry(const Entry& entry);

class PoWriter {
public:
    using Flush = std::function<void(std::string_view)>;
    explicit PoWriter(Flush flush = {}) : flush_(std::move(flush)) {}

    // Returns false when a table's text holds a lone surrogate, which a PO
    // file cannot carry; what was written of the entry is then unspecified.
    [[nodiscard]] bool write(const OutEntry& entry);
    // Hands what is left to the flush function, if there is one.
    void finish();
    // What was written and not yet flushed.
    std::string_view written() const { return {out_.get(), size_}; }

private:
    char* room(std::size_t bytes);
    void append(std::string_view text);
    void comments(std::string_view marker, std::string_view text);
    bool string(std::string_view prefix, std::string_view keyword, const OutText& text);
    void quoted(std::string_view text);
    bool quotedTable(std::u16string_view text);

    Flush flush_;
    std::unique_ptr<char[]> out_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool first_ = true;
};

// A whole catalog written again: what gettext's tools would write for it
// with --no-wrap.
std::string writeCatalog(const Catalog& catalog);

}  // namespace vellicord::po
