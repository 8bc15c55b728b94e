// The escaping scans for the few bytes that need a backslash and copies the
// runs between them whole; gettext writes every other byte, control
// characters included, as it is.
#include "po/PoWriter.h"

#include <array>

namespace po {
namespace {

constexpr std::size_t kFlushBytes = std::size_t{4} << 20;

constexpr std::array<char, 256> kEscapes = [] {
    std::array<char, 256> escapes{};
    escapes['\a'] = 'a';
    escapes['\b'] = 'b';
    escapes['\t'] = 't';
    escapes['\n'] = 'n';
    escapes['\v'] = 'v';
    escapes['\f'] = 'f';
    escapes['\r'] = 'r';
    escapes['"'] = '"';
    escapes['\\'] = '\\';
    return escapes;
}();

}  // namespace

void PoWriter::quoted(std::string_view text) {
    out_ += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char escape = kEscapes[static_cast<unsigned char>(text[i])];
        if (escape == 0) continue;
        out_.append(text.data() + run, i - run);
        out_ += '\\';
        out_ += escape;
        run = i + 1;
    }
    out_.append(text.data() + run, text.size() - run);
    out_ += "\"\n";
}

void PoWriter::string(std::string_view prefix, std::string_view keyword, std::string_view text) {
    out_.append(prefix).append(keyword);
    out_ += ' ';
    // gettext keeps a string on its keyword's line unless a line break
    // stands before its last character.
    const std::size_t inner = text.empty() ? std::string_view::npos : text.find('\n');
    if (inner == std::string_view::npos || inner + 1 == text.size()) {
        quoted(text);
        return;
    }
    out_ += "\"\"\n";
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        out_.append(prefix);
        quoted(text.substr(0, length));
        text.remove_prefix(length);
    }
}

void PoWriter::comments(std::string_view marker, std::string_view text) {
    if (text.empty()) return;
    for (;;) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        out_.append(marker);
        if (!line.empty()) out_.append(" ").append(line);
        out_ += '\n';
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

void PoWriter::write(const OutEntry& entry) {
    if (!first_) out_ += '\n';
    first_ = false;
    comments("#", entry.translatorComments);
    comments("#.", entry.extractedComments);
    comments("#:", entry.references);
    if (entry.fuzzy || !entry.flags.empty()) {
        out_ += "#,";
        if (entry.fuzzy) out_ += " fuzzy";
        if (entry.fuzzy && !entry.flags.empty()) out_ += ',';
        if (!entry.flags.empty()) out_.append(" ").append(entry.flags);
        out_ += '\n';
    }
    const std::string_view previous = entry.obsolete ? "#~| " : "#| ";
    if (entry.previousMsgctxt) string(previous, "msgctxt", *entry.previousMsgctxt);
    if (entry.previousMsgid) string(previous, "msgid", *entry.previousMsgid);
    const std::string_view prefix = entry.obsolete ? "#~ " : "";
    if (entry.msgctxt) string(prefix, "msgctxt", *entry.msgctxt);
    string(prefix, "msgid", entry.msgid);
    string(prefix, "msgstr", entry.msgstr);
    if (flush_ && out_.size() >= kFlushBytes) {
        flush_(out_);
        out_.clear();
    }
}

void PoWriter::finish() {
    if (flush_ && !out_.empty()) {
        flush_(out_);
        out_.clear();
    }
}

}  // namespace po
