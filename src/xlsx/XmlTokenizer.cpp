/*
 * Turns one XML part held in memory into a stream of start tags, end tags, text and an end token,
 * pulled one at a time through next(). next() walks position_ forward over xml_, hands tags to
 * startTag() and endTag(), and skips comments and processing instructions through skipMarkup().
 * open_ holds the names of the open elements, so end tags can be matched and nesting bounded.
 * Names, raw attribute values and plain text are views into xml_, so the input must outlive the
 * tokenizer. Text that needed rewriting lives in buffer_, which the next such text overwrites, and
 * attribute values are only resolved when a caller asks for one.
 */
#include "vellicord/xlsx/XmlTokenizer.h"

#include <cstring>

#include "vellicord/base/Error.h"
#include "vellicord/base/Utf8Form.h"

namespace vellicord::xlsx {

namespace {

// Only these four characters count as XML whitespace; any other control byte is content.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Any byte of 0x80 or above may start a name, so a UTF-8 encoded non-ASCII name passes byte by
// byte without being decoded. Digits, '-' and '.' may follow but not begin a name.
bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The characters XML 1.0 allows, also through a reference.
bool isXmlChar(char32_t value) {
    // This leaves out the other control characters, the surrogate range, and U+FFFE and U+FFFF.
    // For example, resolve() refuses both &#1; and &#xD800;.
    return value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF) ||
           (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF);
}

// Whether text needs resolve(): a reference or a CR. A plain loop, as
// string_view's find_first_of asks memchr once per character.
bool needsResolving(std::string_view text) {
    for (char c : text) {
        if (c == '&' || c == '\r') return true;
    }
    return false;
}

// Every caller passes a position no greater than text.size(), so the subtraction cannot wrap.
bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.size() - at >= prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

}  // namespace

// Everything after the first colon is returned, and a name without a colon comes back whole. For
// example, "x:row" and "row" both give "row".
std::string_view localPart(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

XmlTokenizer::XmlTokenizer(std::string_view xml, std::string part) : xml_(xml), part_(std::move(part)) {
    // A UTF-8 byte order mark is stepped over, so the first byte examined is the one after it.
    if (startsWith(xml_, 0, "\xEF\xBB\xBF")) position_ = 3;
}

std::string_view XmlTokenizer::localName() const {
    return localPart(name_);
}

// The message reports position_ as it stands when fail() is called, which is where scanning
// stopped, not always where the faulty construct began.
void XmlTokenizer::fail(std::string_view what) const {
    throw Error("The part " + part_ + " is not XML a spreadsheet program writes (" + std::string(what) + ", at byte " +
                std::to_string(position_) + "): it is damaged, or not a workbook.");
}

XmlTokenizer::Token XmlTokenizer::next() {
    // A self-closing tag returned StartElement on the last call. Its EndElement comes now, with
    // name_ still holding its name. It is popped from open_ only here, so depth() still counted it
    // while the caller read its attributes.
    if (pendingEnd_) {
        pendingEnd_ = false;
        open_.pop_back();
        return Token::EndElement;
    }
    for (;;) {
        // Only a complete document with a root yields End. Input that ends inside an open element,
        // or that never held an element, fails instead.
        if (position_ >= xml_.size()) {
            if (!open_.empty()) fail("the element " + std::string(open_.back()) + " is not closed");
            if (!sawRoot_) fail("no element at all");
            return Token::End;
        }
        if (xml_[position_] != '<') {
            const char* start = xml_.data() + position_;
            // A run of text lasts up to the next '<', or to the end of the input if there is none.
            const void* lt = std::memchr(start, '<', xml_.size() - position_);
            const std::size_t end =
                lt ? static_cast<std::size_t>(static_cast<const char*>(lt) - xml_.data()) : xml_.size();
            const std::string_view raw = xml_.substr(position_, end - position_);
            // Outside the root element only blanks may appear. They are consumed without producing
            // a token, and the loop goes on.
            if (open_.empty()) {
                for (char c : raw) {
                    if (!isBlank(c)) fail("text outside the root element");
                }
                position_ = end;
                continue;
            }
            // Text without '&' or CR stays a view into the input and is not copied. Other text is
            // rewritten by resolve() into buffer_.
            if (!needsResolving(raw)) {
                text_ = raw;
            } else {
                buffer_.clear();
                resolve(raw, buffer_, false);
                text_ = buffer_;
            }
            position_ = end;
            return Token::Text;
        }
        if (startsWith(xml_, position_, "</")) return endTag();
        // A CDATA section becomes a Text token of its own, separate from any text next to it, so a
        // caller must join adjacent Text tokens. Its content is literal: no references are
        // resolved. The 9 skips the opening "<![CDATA[".
        if (startsWith(xml_, position_, "<![CDATA[")) {
            if (open_.empty()) fail("CDATA outside the root element");
            const std::size_t start = position_ + 9;
            const std::size_t end = xml_.find("]]>", start);
            if (end == std::string_view::npos) fail("a CDATA section is not closed");
            position_ = end + 3;
            const std::string_view raw = xml_.substr(start, end - start);
            if (raw.find('\r') == std::string_view::npos) {
                text_ = raw;
            } else {
                buffer_.clear();
                for (std::size_t i = 0; i < raw.size(); ++i) {
                    if (raw[i] == '\r') {
                        buffer_ += '\n';
                        // A CR LF pair and a lone CR each become one LF. For example, "a\r\nb\rc"
                        // becomes "a\nb\nc".
                        if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
                    } else {
                        buffer_ += raw[i];
                    }
                }
                text_ = buffer_;
            }
            return Token::Text;
        }
        // '<!' covers comments and DOCTYPE, and '<?' covers the XML declaration and processing
        // instructions. CDATA was handled above, so its '<!' never reaches this branch.
        if (startsWith(xml_, position_, "<!") || startsWith(xml_, position_, "<?")) {
            skipMarkup();
            continue;
        }
        // Any other '<' must begin an element; readName() refuses it when no name follows.
        return startTag();
    }
}

void XmlTokenizer::skipMarkup() {
    // A comment is skipped up to its first "-->", and its contents are not checked.
    if (startsWith(xml_, position_, "<!--")) {
        const std::size_t end = xml_.find("-->", position_ + 4);
        if (end == std::string_view::npos) fail("a comment is not closed");
        position_ = end + 3;
    } else if (startsWith(xml_, position_, "<?")) {
        const std::size_t end = xml_.find("?>", position_ + 2);
        if (end == std::string_view::npos) fail("a processing instruction is not closed");
        position_ = end + 2;
    } else if (startsWith(xml_, position_, "<!DOCTYPE")) {
        // Entity definitions live there; a workbook part never has one.
        fail("a document type declaration, which is refused");
    } else {
        fail("markup that is not an element");
    }
}

std::string_view XmlTokenizer::readName() {
    const std::size_t start = position_;
    // This fails at the end of the input or on a byte that cannot start a name. Otherwise it takes
    // the longest run of name bytes, returned as a view into xml_.
    if (position_ >= xml_.size() || !isNameStart(xml_[position_])) fail("a name expected");
    while (position_ < xml_.size() && isNameChar(xml_[position_])) ++position_;
    return xml_.substr(start, position_ - start);
}

void XmlTokenizer::skipBlanks() {
    while (position_ < xml_.size() && isBlank(xml_[position_])) ++position_;
}

XmlTokenizer::Token XmlTokenizer::startTag() {
    // A start tag found at depth zero after the root has already been opened is a second root
    // element.
    if (open_.empty() && sawRoot_) fail("a second root element");
    ++position_;
    name_ = readName();
    attributes_.clear();
    // Clearing an empty set would still sweep its buckets, which a tag of
    // many attributes left many of.
    if (!attributeNames_.empty()) attributeNames_.clear();
    for (;;) {
        // before marks where this round began, so an attribute that follows the tag name or the
        // previous closing quote with no blank in between is refused. For example, <a x="1"y="2">
        // fails.
        const std::size_t before = position_;
        skipBlanks();
        if (position_ >= xml_.size()) fail("a start tag is not closed");
        const char c = xml_[position_];
        if (c == '>' || c == '/') break;
        if (before == position_) fail("a blank expected between attributes");
        Attribute attribute;
        attribute.name = readName();
        // Duplicates are found by comparing whole qualified names. So p:id and q:id are both
        // accepted, even though attribute() matches both by their local name and returns the
        // first.
        if (attributes_.size() < kPairwiseAttributes) {
            for (const Attribute& other : attributes_) {
                if (other.name == attribute.name) fail("an attribute given twice");
            }
        } else {
            // Past a few attributes their names go into a set, so that a tag
            // of very many costs time in proportion to its length.
            if (attributes_.size() == kPairwiseAttributes) {
                // On the seventeenth attribute, the sixteen names seen so far are moved into the
                // set once. Each later name is then checked by inserting it.
                for (const Attribute& other : attributes_) attributeNames_.insert(other.name);
            }
            if (!attributeNames_.insert(attribute.name).second) fail("an attribute given twice");
        }
        skipBlanks();
        if (position_ >= xml_.size() || xml_[position_] != '=') fail("= expected after an attribute's name");
        ++position_;
        skipBlanks();
        if (position_ >= xml_.size() || (xml_[position_] != '"' && xml_[position_] != '\'')) {
            fail("an attribute's value is not quoted");
        }
        const char quote = xml_[position_++];
        // The value ends at the next quote of the same kind, so the other quote character may
        // appear inside, as in title="it's".
        const std::size_t end = xml_.find(quote, position_);
        if (end == std::string_view::npos) fail("an attribute's value is not closed");
        attribute.raw = xml_.substr(position_, end - position_);
        // The value is kept raw, and its references are resolved only when asked for. A bad
        // reference in an attribute that is never read is never reported.
        if (attribute.raw.find('<') != std::string_view::npos) fail("< in an attribute's value");
        position_ = end + 1;
        attributes_.push_back(attribute);
    }
    // The limit counts the element being started, so at most kDepthLimit elements are ever open at
    // once.
    if (open_.size() >= kDepthLimit) fail("elements nested more than " + std::to_string(kDepthLimit) + " deep");
    open_.push_back(name_);
    sawRoot_ = true;
    // The loop above stopped on '>' or '/', so position_ is inside the input here.
    if (xml_[position_] == '/') {
        if (!startsWith(xml_, position_, "/>")) fail("/ without > in a start tag");
        position_ += 2;
        pendingEnd_ = true;
    } else {
        ++position_;
    }
    return Token::StartElement;
}

XmlTokenizer::Token XmlTokenizer::endTag() {
    // This skips "</". Blanks may follow the name but may not come before it.
    position_ += 2;
    name_ = readName();
    skipBlanks();
    if (position_ >= xml_.size() || xml_[position_] != '>') fail("an end tag is not closed");
    ++position_;
    // The match is exact, prefix included, so <x:a></a> is refused.
    if (open_.empty() || open_.back() != name_) fail("an end tag that does not match its start tag");
    open_.pop_back();
    return Token::EndElement;
}

// The value is resolved again on every call and returned as a new string.
std::string XmlTokenizer::attributeValue(std::size_t index) const {
    std::string value;
    resolve(attributes_[index].raw, value, true);
    return value;
}

// Attributes are matched by local part, and the first match in tag order is returned. An absent
// attribute and one written as "" both give an empty string.
std::string XmlTokenizer::attribute(std::string_view localName) const {
    for (std::size_t k = 0; k < attributes_.size(); ++k) {
        if (localPart(attributes_[k].name) == localName) return attributeValue(k);
    }
    return {};
}

// Resolves references and normalises line ends (and, in an attribute's
// value, turns each blank into a space, as XML's attribute normalisation
// does).
void XmlTokenizer::resolve(std::string_view raw, std::string& out, bool attribute) const {
    // Results are appended to out, which is not cleared here; next() clears buffer_ before
    // calling.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // In an attribute value, a CR, a CR LF pair, an LF or a tab each becomes one space. In
        // text, a CR or a CR LF pair becomes one LF.
        if (c == '\r') {
            out += attribute ? ' ' : '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else if (attribute && (c == '\n' || c == '\t')) {
            out += ' ';
        } else if (c != '&') {
            out += c;
        } else {
            // A reference runs to the next ';' and may span at most 12 bytes from '&' to ';'. That
            // leaves room for &#x10FFFF;, which spans 9.
            const std::size_t end = raw.find(';', i);
            if (end == std::string_view::npos || end - i > 12) fail("& without a reference");
            const std::string_view name = raw.substr(i + 1, end - i - 1);
            if (name == "lt") {
                out += '<';
            } else if (name == "gt") {
                out += '>';
            } else if (name == "amp") {
                out += '&';
            } else if (name == "quot") {
                out += '"';
            } else if (name == "apos") {
                out += '\'';
            } else if (name.size() >= 2 && name[0] == '#') {
                const bool hex = name[1] == 'x';
                const std::string_view digits = name.substr(hex ? 2 : 1);
                if (digits.empty()) fail("an empty character reference");
                char32_t value = 0;
                for (char digit : digits) {
                    unsigned d;
                    if (digit >= '0' && digit <= '9') {
                        d = static_cast<unsigned>(digit - '0');
                    } else if (hex && (digit | 0x20) >= 'a' && (digit | 0x20) <= 'f') {
                        d = static_cast<unsigned>((digit | 0x20) - 'a' + 10);
                    } else {
                        fail("a character reference that is not a number");
                    }
                    value = value * (hex ? 16 : 10) + d;
                    // Checking after each digit keeps value bounded however many digits follow.
                    // For example, &#x110000; reaches 0x110000 on its last digit and fails.
                    if (value > 0x10FFFF) fail("a character reference beyond Unicode");
                }
                if (!isXmlChar(value)) fail("a character reference to a character XML does not allow");
                char bytes[4];
                // writeUtf8 fills bytes and returns how many it used, which append() then takes.
                // For example, &#233; adds two bytes.
                out.append(bytes, text::writeUtf8(bytes, value));
            } else {
                fail("a reference to an entity that is not defined");
            }
            // i is moved to the ';', and the loop's increment then steps past it.
            i = end;
        }
    }
}

}  // namespace vellicord::xlsx
