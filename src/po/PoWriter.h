// Writes PO entries in the form gettext's own tools write them with
// --no-wrap: comments in their order (translator, extracted, references,
// flags, previous strings), one blank line between entries, a string with
// a line break before its end split after each "\n" behind an empty first
// line, and only the escapes gettext writes. A file written here is left
// byte for byte as it is by `msgcat --no-wrap`, so when a translator's tool
// rewrites it, version control shows only real changes.
//
// Everything goes into one buffer that grows by doubling; with a flush
// function the buffer is handed over whenever it holds a few megabytes, so
// a large file never has to be held whole.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace po {

// One entry to write; every string is a PO string (UTF-8, as the reader
// gives it), which the writer escapes.
struct OutEntry {
    std::string_view translatorComments;
    std::string_view extractedComments;
    std::string_view references;
    std::string_view flags;  // without fuzzy
    bool fuzzy = false;
    bool obsolete = false;
    std::optional<std::string_view> previousMsgctxt;
    std::optional<std::string_view> previousMsgid;
    std::optional<std::string_view> msgctxt;
    std::string_view msgid;
    std::string_view msgstr;
};

class PoWriter {
public:
    using Flush = std::function<void(std::string_view)>;
    explicit PoWriter(Flush flush = {}) : flush_(std::move(flush)) {}

    void write(const OutEntry& entry);
    // Hands what is left to the flush function, if there is one.
    void finish();
    // What was written and not yet flushed.
    std::string& buffer() { return out_; }

private:
    void comments(std::string_view marker, std::string_view text);
    void string(std::string_view prefix, std::string_view keyword, std::string_view text);
    void quoted(std::string_view text);

    Flush flush_;
    std::string out_;
    bool first_ = true;
};

}  // namespace po
