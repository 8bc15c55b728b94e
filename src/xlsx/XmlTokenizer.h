// A small streaming XML tokenizer for the parts of a workbook: elements,
// their attributes and text, with the five predefined entities, character
// references, CDATA and line-end normalisation; comments and processing
// instructions skipped. A document type declaration is refused, never
// read, so no entity is ever defined or expanded; nesting is limited; the
// input is one part already in memory, so nothing grows with it but the
// stack of open elements.
//
// Names are matched without their namespace prefix (workbook parts use a
// handful of well-known namespaces, and writers differ in the prefixes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vellicord::xlsx {

class XmlTokenizer {
public:
    enum class Token { StartElement, EndElement, Text, End };

    static constexpr std::size_t kDepthLimit = 64;

    // part names the XML in messages: a zip entry's name, and the
    // workbook's ("xl/workbook.xml of the workbook german.xlsx").
    XmlTokenizer(std::string_view xml, std::string part);

    Token next();

    // For StartElement and EndElement: the name as written and without its
    // prefix.
    std::string_view qualifiedName() const { return name_; }
    std::string_view localName() const;
    // For StartElement: its attributes, values with references resolved.
    std::size_t attributeCount() const { return attributes_.size(); }
    std::string_view attributeName(std::size_t index) const { return attributes_[index].name; }
    std::string attributeValue(std::size_t index) const;
    // The value of the attribute with this local name; empty when absent.
    std::string attribute(std::string_view localName) const;
    // For Text: the characters, references resolved. Valid until next().
    std::string_view text() const { return text_; }
    // Open elements, counting one just started.
    std::size_t depth() const { return open_.size(); }

    [[noreturn]] void fail(std::string_view what) const;

private:
    struct Attribute {
        std::string_view name;
        std::string_view raw;
    };

    Token startTag();
    Token endTag();
    void skipMarkup();
    std::string_view readName();
    void skipBlanks();
    void resolve(std::string_view raw, std::string& out, bool attribute) const;

    std::string_view xml_;
    std::string part_;
    std::size_t position_ = 0;
    std::string_view name_;
    std::vector<Attribute> attributes_;
    // The names of a start tag's attributes once it has kPairwiseAttributes;
    // below that they are compared pair by pair.
    static constexpr std::size_t kPairwiseAttributes = 16;
    std::unordered_set<std::string_view> attributeNames_;
    std::vector<std::string_view> open_;
    std::string_view text_;
    std::string buffer_;
    bool pendingEnd_ = false;
    bool sawRoot_ = false;
};

// The local part of a qualified name.
std::string_view localPart(std::string_view name);

}  // namespace vellicord::xlsx
