// A PO file as its reader gives it: every entry with its strings, comments,
// flags and lines, in file order. The strings are what gettext's tools see
// (backslash escapes resolved, continuation lines joined, valid UTF-8); the
// table's own rule for NUL is not applied here (see TableText.h), so that a
// string can be written back exactly as it was read.
//
// All strings of a catalog live in a few large blocks that it owns, so a
// million entries cost a few allocations, not millions; the views in the
// entries stay valid as long as the catalog does, also when it is moved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellicord/model/EntryState.h"

namespace vellicord::po {

struct Entry {
    // Each kind of comment's lines joined by LF, without their "#", "#."
    // or "#:" and the one blank after it.
    std::string_view translatorComments;
    std::string_view extractedComments;
    std::string_view references;
    // The "#," flags other than fuzzy, in file order, joined by ", ".
    std::string_view flags;
    bool fuzzy = false;
    // Written behind "#~": kept for a later use, never packed.
    bool obsolete = false;

    std::optional<std::string_view> msgctxt;
    std::string_view msgid;
    std::string_view msgstr;
    // The "#|" strings: the source text a fuzzy translation was made for.
    std::optional<std::string_view> previousMsgctxt;
    std::optional<std::string_view> previousMsgid;

    // Lines, counted from 1: of the entry's first keyword (msgctxt or msgid)
    // and of its msgstr.
    std::size_t line = 0;
    std::size_t msgstrLine = 0;

    // The header entry: the active one with an empty msgid and no context.
    bool isHeader() const { return !obsolete && !msgctxt && msgid.empty(); }
    // Whether the entry carries a finished translation.
    bool translated() const { return !msgstr.empty() && !fuzzy; }
    model::EntryState state() const { return model::stateOf(!msgstr.empty(), fuzzy); }
};

class Catalog {
public:
    Catalog() = default;
    Catalog(Catalog&&) noexcept = default;
    Catalog& operator=(Catalog&&) noexcept = default;
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    std::vector<Entry> entries;

    // The header entry, if the file has one.
    const Entry* header() const;
    // Keeps a copy of text for as long as the catalog lives.
    std::string_view store(std::string_view text);

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockRoom_ = 0;
    char* blockEnd_ = nullptr;
};

// Reads the content of a PO file, handing each entry in file order to
// onEntry; the entry's views are valid only during the call. The first
// active entry with an empty msgid and no context is the header.
using EntryHandler = std::function<void(const Entry&)>;
void readPo(std::string_view content, const EntryHandler& onEntry);

// Reads a PO file that comes in pieces, such as a large file read a block
// at a time, exactly as readPo reads the pieces joined: line numbers run on
// from piece to piece.
class PoPieceReader {
public:
    explicit PoPieceReader(EntryHandler onEntry);
    ~PoPieceReader();
    PoPieceReader(const PoPieceReader&) = delete;
    PoPieceReader& operator=(const PoPieceReader&) = delete;

    // The next piece of the file: whole lines, the last one ending in LF.
    void readLines(std::string_view lines);
    // The file's last piece, whose last line need not end in LF (it may be
    // empty), and then the end of the file.
    void finish(std::string_view rest);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Reads the content of a PO file into a catalog: UTF-8 with or without a byte-order mark,
// LF or CR LF line ends, wrapped strings, every escape and comment gettext
// accepts. Fails on the first fault with "Error in line N of the PO file:
// <what>": a syntax error, invalid UTF-8, plural forms (a table has none),
// a charset other than UTF-8.
Catalog readPo(std::string_view content);

// The message of a fault in a PO file's line (counting from 1).
std::string poLineError(std::size_t line, std::string_view what);

}  // namespace vellicord::po
