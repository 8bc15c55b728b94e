// The reader goes line by line, as gettext's own does: a keyword line
// starts a string, quoted lines continue it, comment lines collect for the
// next entry, and a keyword or comment after a msgstr ends the entry. An
// entry's strings and comments are built in scratch buffers that every
// entry reuses and handed on from there: a catalog copies them once into
// its blocks, packing takes what it needs and nothing more.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "vellicord/base/Error.h"
#include "vellicord/base/PlainRuns.h"
#include "vellicord/base/Utf8.h"
#include "vellicord/po/Catalog.h"
#include "vellicord/po/PoEscapes.h"

namespace vellicord::po {
namespace {

// Each catalog block holds at least this many bytes, so most stored strings share one; a longer
// string, say 3 MiB, gets a block of exactly its size.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimFront(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view trimBack(std::string_view text) {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// Returns -1 for any other character, which ends the digit run of a \x escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Which string a quoted continuation line adds to.
enum class Target { None, Context, Id, Str, PreviousContext, PreviousId };

// Builds one entry at a time in reused buffers, with target_ naming the string that a quoted line
// extends. An entry is handed to onEntry_ only when the next entry's keyword or comment, or the
// end of input, arrives, so it always has all its continuation lines. finishEntry then clears
// every per-entry field. lineNumber_, atStart_ and headerSeen_ last for the whole file.
class Reader {
public:
    explicit Reader(const EntryHandler& onEntry) : onEntry_(onEntry) {}

    // Lines in file order: a piece of the file that ends after an LF, or
    // the file's last piece.
    void readLines(std::string_view lines) {
        // An empty piece leaves atStart_ set, so a byte order mark in the first non-empty piece is
        // still dropped.
        if (lines.empty()) return;
        // The UTF-8 byte order mark is dropped only at the file's very start, whichever piece
        // holds it.
        if (atStart_ && lines.starts_with("\xEF\xBB\xBF")) lines.remove_prefix(3);
        atStart_ = false;
        std::size_t position = 0;
        while (position < lines.size()) {
            const char* const start = lines.data() + position;
            const auto* const newline = static_cast<const char*>(std::memchr(start, '\n', lines.size() - position));
            const std::size_t length =
                newline != nullptr ? static_cast<std::size_t>(newline - start) : lines.size() - position;
            std::string_view line(start, length);
            // Steps past the LF too. A piece that ends in LF therefore yields no empty line after
            // it, and lineNumber_ counts lines of the whole file across pieces.
            position += length + 1;
            ++lineNumber_;
            // A CR LF file's lines lose their CR here, so they read as LF lines.
            if (line.ends_with('\r')) line.remove_suffix(1);
            readLine(line);
        }
    }

    void finish() { finishEntry(true); }

private:
    [[noreturn]] void fail(std::string_view what) const { throw Error(poLineError(lineNumber_, what)); }

    void readLine(std::string_view line) {
        line = trimFront(line);
        // Blank lines end nothing: an entry ends only at the next keyword, comment or end of
        // input.
        if (line.empty()) return;
        if (line.front() != '#') {
            readKeywordLine(line, false);
            return;
        }
        // "#~|" lines carry an obsolete entry's previous strings; other "#~" lines carry its
        // keywords and quoted strings, read as an active entry's are but marked obsolete. A bare
        // "#~" is skipped.
        if (line.starts_with("#~")) {
            std::string_view rest = line.substr(2);
            if (rest.starts_with('|')) {
                readPreviousLine(trimFront(rest.substr(1)), true);
            } else {
                rest = trimFront(rest);
                if (!rest.empty()) readKeywordLine(rest, true);
            }
            return;
        }
        if (line.starts_with("#|")) {
            readPreviousLine(trimFront(line.substr(2)), false);
            return;
        }
        // Any other comment belongs to the entry that follows.
        if (target_ == Target::Str) finishEntry(false);
        if (line.starts_with("#,")) {
            readFlags(line.substr(2));
        } else if (line.starts_with("#.")) {
            addComment(extracted_, line.substr(2));
        } else if (line.starts_with("#:")) {
            addComment(references_, line.substr(2));
        } else {
            // A bare "#" adds an empty line, which still counts, and "# text" loses its blank in
            // addComment.
            addComment(translator_, line.substr(1));
        }
    }

    // Comment lines of one kind: without the blank after the marker, joined
    // by LF (an empty line among them still counts).
    struct Comments {
        std::string text;
        std::size_t lines = 0;
        void clear() {
            text.clear();
            lines = 0;
        }
    };

    void addComment(Comments& comments, std::string_view text) {
        if (text.starts_with(' ')) text.remove_prefix(1);
        // A CR left at the end would turn into the CR of a CR LF when the
        // comment is written again.
        while (text.ends_with('\r')) text.remove_suffix(1);
        checkText(text);
        // No separator before the first line and an LF before each later one: lines "a", "" and
        // "b" give "a\n\nb" with lines at 3.
        if (comments.lines++ > 0) comments.text += '\n';
        comments.text.append(text);
    }

    void readFlags(std::string_view text) {
        checkText(text);
        // Splits at commas. "fuzzy" only sets fuzzy_, and every other flag joins flags_ with ", ":
        // "#, fuzzy, c-format,  no-wrap" gives fuzzy_ and "c-format, no-wrap". Several "#," lines
        // of one entry gather into one list.
        while (!text.empty()) {
            const std::size_t comma = text.find(',');
            std::string_view flag = trimBack(trimFront(text.substr(0, comma)));
            while (flag.ends_with('\r')) flag = trimBack(flag.substr(0, flag.size() - 1));
            text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
            if (flag.empty()) continue;
            if (flag == "fuzzy") {
                fuzzy_ = true;
                continue;
            }
            if (!flags_.empty()) flags_ += ", ";
            flags_.append(flag);
        }
    }

    void readPreviousLine(std::string_view line, bool obsolete) {
        // A "#|" line after a msgstr starts the next entry, as any comment does.
        if (target_ == Target::Str) finishEntry(false);
        noteObsolete(obsolete);
        if (line.starts_with('"')) {
            if (target_ == Target::PreviousContext) return readStrings(line, previousContext_);
            if (target_ == Target::PreviousId) return readStrings(line, previousId_);
            fail("a string in a \"#|\" line must follow a \"#| msgid\" or \"#| msgctxt\"");
        }
        std::string_view rest;
        if (takeKeyword(line, "msgctxt", rest)) {
            hasPreviousContext_ = true;
            previousContext_.clear();
            target_ = Target::PreviousContext;
            return readStrings(rest, previousContext_);
        }
        if (takeKeyword(line, "msgid", rest)) {
            hasPreviousId_ = true;
            previousId_.clear();
            target_ = Target::PreviousId;
            return readStrings(rest, previousId_);
        }
        // Since takeKeyword needs a blank or quote after the keyword, "msgid_plural" was not taken
        // as "msgid" above and is named here as a plural form.
        if (takeKeyword(line, "msgid_plural", rest)) pluralFound();
        fail("syntax error in a \"#|\" line");
    }

    void readKeywordLine(std::string_view line, bool obsolete) {
        if (line.front() == '"') {
            // A quoted line continues whichever string target_ names, and it must be obsolete
            // exactly when its entry is.
            noteObsolete(obsolete);
            switch (target_) {
                case Target::Context:
                    return readStrings(line, context_);
                case Target::Id:
                    return readStrings(line, id_);
                case Target::Str:
                    return readStrings(line, str_);
                default:
                    fail("a string must follow a keyword (msgctxt, msgid or msgstr)");
            }
        }
        std::string_view rest;
        if (takeKeyword(line, "msgctxt", rest)) {
            startEntry(obsolete);
            // Two msgctxt in a row are refused here; a msgctxt after a msgid already failed in
            // startEntry for lacking a msgstr.
            if (hasContext_) fail("a second msgctxt in one entry");
            hasContext_ = true;
            // An entry is reported at its msgctxt's line, and at its msgid's line only when it has
            // no context.
            entryLine_ = lineNumber_;
            target_ = Target::Context;
            return readStrings(rest, context_);
        }
        if (takeKeyword(line, "msgid", rest)) {
            startEntry(obsolete);
            if (!hasContext_) entryLine_ = lineNumber_;
            hasId_ = true;
            target_ = Target::Id;
            return readStrings(rest, id_);
        }
        if (takeKeyword(line, "msgstr", rest)) {
            // msgstr does not call startEntry, so it never ends an entry; it may only follow the
            // entry's msgid.
            noteObsolete(obsolete);
            if (target_ == Target::Str) fail("a second msgstr in one entry");
            if (!hasId_) fail("msgstr without a msgid before it");
            target_ = Target::Str;
            // Kept as the entry's msgstrLine, the line checkCharset reports a header at.
            strLine_ = lineNumber_;
            return readStrings(rest, str_);
        }
        if (line.starts_with("msgid_plural") || line.starts_with("msgstr[")) pluralFound();
        fail("syntax error: a line must be a comment, a keyword (msgctxt, msgid, msgstr) or a quoted string");
    }

    [[noreturn]] void pluralFound() const {
        fail("plural forms (msgid_plural, msgstr[n]) are not supported: the game's table has none");
    }

    // keyword followed by a blank or a quote; rest is what follows it.
    static bool takeKeyword(std::string_view line, std::string_view keyword, std::string_view& rest) {
        // "msgid \"x\"" and "msgid\"x\"" are taken; "msgidx" and a bare "msgid" are not, and end
        // in a syntax error.
        if (!line.starts_with(keyword) || line.size() == keyword.size()) return false;
        const char next = line[keyword.size()];
        if (!isBlank(next) && next != '"') return false;
        rest = trimFront(line.substr(keyword.size()));
        return true;
    }

    // A keyword that begins an entry: ends the previous one if it is
    // complete.
    void startEntry(bool obsolete) {
        if (target_ == Target::Str) finishEntry(false);
        // An entry that reached its msgstr was finished just above, so a msgid still held here
        // never got one.
        if (hasId_) fail("the entry in line " + std::to_string(entryLine_) + " has no msgstr");
        if (target_ == Target::PreviousContext || target_ == Target::PreviousId) target_ = Target::None;
        noteObsolete(obsolete);
    }

    void noteObsolete(bool obsolete) {
        // The entry's first line decides whether it is obsolete: "#~ msgid" followed by a plain
        // msgstr fails.
        if (!entryStarted_) {
            entryStarted_ = true;
            obsolete_ = obsolete;
        } else if (obsolete_ != obsolete) {
            fail("an entry is partly obsolete (\"#~\"): mark all of its lines or none");
        }
    }

    // One or more quoted strings, appended to into.
    void readStrings(std::string_view text, std::string& into) {
        // Several quoted strings on one line are joined: "\"a\"  \"b\"" appends "ab". Only blanks
        // may stand between or after them.
        if (text.empty() || text.front() != '"') fail("a quoted string must follow the keyword");
        while (!text.empty()) {
            if (text.front() != '"') fail("syntax error after a quoted string");
            text.remove_prefix(1);
            text = readString(text, into);
            text = trimFront(text);
        }
    }

    // Decodes one string's body up to its closing quote; returns the rest.
    // Only a string with a byte that text::needsCheck() is checked once decoded:
    // the scan for its end tells, and so do its escapes.
    std::string_view readString(std::string_view text, std::string& into) {
        const std::size_t start = into.size();
        bool unusual = false;
        std::size_t i = 0;
        for (;;) {
            // Bytes between quotes and backslashes are copied in runs rather than one by one.
            const std::size_t special = i + text::findQuoteOrBackslash(text.data() + i, text.size() - i, unusual);
            if (special == text.size()) fail("a string is not closed with '\"' at the end of the line");
            into.append(text.substr(i, special - i));
            if (text[special] == '"') {
                // Only this string's part of into is checked, not what earlier lines of the same
                // string added.
                if (unusual) checkText(std::string_view(into).substr(start));
                return text.substr(special + 1);
            }
            i = special + 1;
            if (i == text.size()) fail("a string is not closed with '\"' at the end of the line");
            const char c = text[i++];
            // The letters of kEscapePairs resolve first; any other letter must begin a \x or octal
            // escape.
            if (const char character = kEscapedCharacter[static_cast<unsigned char>(c)]; character != 0) {
                into += character;
                continue;
            }
            switch (c) {
                case 'x': {
                    int value = 0;
                    std::size_t digits = 0;
                    while (i < text.size() && hexValue(text[i]) >= 0) {
                        // Every hex digit that follows is taken and only the low byte kept:
                        // "\x141" traces 0x1, 0x14, 0x141 and yields 0x41.
                        value = (value * 16 + hexValue(text[i++])) & 0xFF;
                        ++digits;
                    }
                    if (digits == 0) fail("\\x must be followed by hexadecimal digits");
                    into += static_cast<char>(value);
                    unusual = unusual || text::needsCheck(static_cast<unsigned char>(value));
                    break;
                }
                default:
                    if (!isOctal(c)) fail(std::string("invalid escape sequence \\") + c);
                    int value = c - '0';
                    // At most three octal digits: "\1012" gives 'A' followed by '2', and "\777"
                    // keeps 0xFF of 511.
                    for (int k = 0; k < 2 && i < text.size() && isOctal(text[i]); ++k) {
                        value = value * 8 + (text[i++] - '0');
                    }
                    into += static_cast<char>(value & 0xFF);
                    unusual = unusual || text::needsCheck(static_cast<unsigned char>(value & 0xFF));
            }
        }
    }

    // gettext cuts a string at a NUL without a word; the table's NUL has
    // its own spelling, "#0" (TableText.h).
    void checkText(std::string_view text) const {
        if (text::findInvalidUtf8(text) != std::string_view::npos) fail("invalid UTF-8; save the file as UTF-8");
        if (text.find('\0') != std::string_view::npos) {
            fail("a NUL character cannot stand in a PO file; write a NUL in a text as #0");
        }
    }

    void finishEntry(bool atEnd) {
        // An entry that has a msgid must have reached its msgstr; at the end of input the message
        // says so.
        if (hasId_ && target_ != Target::Str) {
            if (atEnd) fail("the file ends before the msgstr of the entry in line " + std::to_string(entryLine_));
            fail("the entry in line " + std::to_string(entryLine_) + " has no msgstr");
        }
        if (!hasId_ && hasContext_) fail("the msgctxt in line " + std::to_string(entryLine_) + " has no msgid");
        // With no msgid nothing is handed on, so comments at the end of the file are dropped.
        if (hasId_) {
            Entry entry;
            // The handler sees the strings in the reader's buffers, which are cleared below and
            // reused, so readPo's catalog stores its own copies.
            entry.translatorComments = translator_.text;
            entry.extractedComments = extracted_.text;
            entry.references = references_.text;
            entry.flags = flags_;
            entry.fuzzy = fuzzy_;
            entry.obsolete = obsolete_;
            if (hasContext_) entry.msgctxt = context_;
            entry.msgid = id_;
            entry.msgstr = str_;
            if (hasPreviousContext_) entry.previousMsgctxt = previousContext_;
            if (hasPreviousId_) entry.previousMsgid = previousId_;
            entry.line = entryLine_;
            entry.msgstrLine = strLine_;
            // Only the first header entry's charset is checked.
            if (entry.isHeader() && !headerSeen_) {
                headerSeen_ = true;
                checkCharset(entry);
            }
            onEntry_(entry);
        }
        translator_.clear();
        extracted_.clear();
        references_.clear();
        flags_.clear();
        context_.clear();
        id_.clear();
        str_.clear();
        previousContext_.clear();
        previousId_.clear();
        fuzzy_ = obsolete_ = entryStarted_ = false;
        hasContext_ = hasId_ = hasPreviousContext_ = hasPreviousId_ = false;
        target_ = Target::None;
    }

    // A file in another charset would be read as mojibake, or fail as
    // invalid UTF-8 far from the cause; say what to do instead.
    static void checkCharset(const Entry& header) {
        const std::string_view text = header.msgstr;
        const std::size_t field = text.find("charset=");
        if (field == std::string_view::npos) return;
        // 8 is the length of "charset=".
        std::string_view charset = text.substr(field + 8);
        // The value ends at a blank, a line break or a semicolon: "charset=UTF-8\n" gives "UTF-8".
        charset = charset.substr(0, charset.find_first_of(" \t\r\n;"));
        std::string lower(charset);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
        // Case does not matter. "charset" is xgettext's template placeholder once lowercased, and
        // an empty value is let through as well.
        if (lower == "utf-8" || lower == "utf8" || lower == "charset" || lower == "ascii" || lower == "us-ascii" ||
            lower.empty()) {
            return;
        }
        // Reported at the header's msgstr line, where the charset field stands.
        throw Error(poLineError(header.msgstrLine, "the file declares the charset " + std::string(charset) +
                                                       "; convert it to UTF-8 first (msgconv -t UTF-8)"));
    }

    const EntryHandler& onEntry_;
    bool atStart_ = true;
    std::size_t lineNumber_ = 0;
    bool headerSeen_ = false;

    Target target_ = Target::None;
    bool entryStarted_ = false;
    bool obsolete_ = false;
    bool fuzzy_ = false;
    bool hasContext_ = false;
    bool hasId_ = false;
    bool hasPreviousContext_ = false;
    bool hasPreviousId_ = false;
    std::size_t entryLine_ = 0;
    std::size_t strLine_ = 0;
    Comments translator_;
    Comments extracted_;
    Comments references_;
    std::string flags_;
    std::string context_;
    std::string id_;
    std::string str_;
    std::string previousContext_;
    std::string previousId_;
};

}  // namespace

// Returns the first entry that isHeader, or null when there is none.
const Entry* Catalog::header() const {
    for (const Entry& entry : entries) {
        if (entry.isHeader()) return &entry;
    }
    return nullptr;
}

std::string_view Catalog::store(std::string_view text) {
    // An empty text takes no room in any block.
    if (text.empty()) return {};
    // When the current block has too little room, a new one starts and the old one's rest is left
    // unused. Earlier views stay valid, since each block's array stays where it is when blocks_
    // grows.
    if (blockRoom_ < text.size()) {
        const std::size_t size = std::max(kBlockSize, text.size());
        // Left uninitialised, as every byte is written before it is read
        // (make_unique_for_overwrite would say so, but the page's
        // WebAssembly build's standard library lacks it).
        blocks_.push_back(std::unique_ptr<char[]>(new char[size]));
        blockEnd_ = blocks_.back().get();
        blockRoom_ = size;
    }
    char* const stored = blockEnd_;
    std::memcpy(stored, text.data(), text.size());
    blockEnd_ += text.size();
    blockRoom_ -= text.size();
    return {stored, text.size()};
}

void readPo(std::string_view content, const EntryHandler& onEntry) {
    PoPieceReader reader(onEntry);
    reader.finish(content);
}

// The reader refers to its handler, which therefore lives here, beside it.
struct PoPieceReader::State {
    // handler is declared before reader, so it is built first and the reader binds to a finished
    // handler.
    explicit State(EntryHandler onEntry) : handler(std::move(onEntry)), reader(handler) {}
    EntryHandler handler;
    Reader reader;
};

PoPieceReader::PoPieceReader(EntryHandler onEntry) : state_(std::make_unique<State>(std::move(onEntry))) {}

PoPieceReader::~PoPieceReader() = default;

void PoPieceReader::readLines(std::string_view lines) {
    state_->reader.readLines(lines);
}

void PoPieceReader::finish(std::string_view rest) {
    // rest may lack a final LF. finish then closes the last entry and fails on one left without a
    // msgstr.
    state_->reader.readLines(rest);
    state_->reader.finish();
}

namespace {

// The lines that begin with msgstr, about one for each entry: what a
// catalog of the content makes room for at once rather than growing (and
// copying) its entries again and again.
std::size_t msgstrLines(std::string_view content) {
    std::size_t count = 0;
    // Counts "msgstr" only at a line's start, so one inside an indented line or within a string or
    // comment is not counted. The count only sizes the reserve.
    for (std::size_t at = content.find("msgstr"); at != std::string_view::npos; at = content.find("msgstr", at + 6)) {
        if (at == 0 || content[at - 1] == '\n') ++count;
    }
    return count;
}

}  // namespace

Catalog readPo(std::string_view content) {
    Catalog catalog;
    catalog.entries.reserve(msgstrLines(content));
    // Each read entry's strings are copied into the catalog's blocks before the entry is kept,
    // since the reader reuses its buffers for the next entry.
    readPo(content, [&catalog](const Entry& read) {
        Entry entry = read;
        entry.translatorComments = catalog.store(read.translatorComments);
        entry.extractedComments = catalog.store(read.extractedComments);
        entry.references = catalog.store(read.references);
        entry.flags = catalog.store(read.flags);
        if (read.msgctxt) entry.msgctxt = catalog.store(*read.msgctxt);
        entry.msgid = catalog.store(read.msgid);
        entry.msgstr = catalog.store(read.msgstr);
        if (read.previousMsgctxt) entry.previousMsgctxt = catalog.store(*read.previousMsgctxt);
        if (read.previousMsgid) entry.previousMsgid = catalog.store(*read.previousMsgid);
        catalog.entries.push_back(entry);
    });
    return catalog;
}

std::string poLineError(std::size_t line, std::string_view what) {
    return "Error in line " + std::to_string(line) + " of the PO file: " + std::string(what);
}

}  // namespace vellicord::po
