// The workbook's XML tokenizer against expat on the same inputs: the same
// elements, attributes and text, or both refusing.
#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "vellicord/base/Error.h"
#include "vellicord/xlsx/XmlTokenizer.h"

namespace {

using vellicord::xlsx::XmlTokenizer;

// Events as one line each; adjacent text joined, as the two split text
// differently.
class Transcript {
public:
    // Attributes are sorted before writing so the two readers may report them in any order and
    // still match; each becomes key=[value], and pending text is flushed first so it lands above
    // the tag.
    void start(std::string_view name, std::vector<std::pair<std::string, std::string>> attributes) {
        flushText();
        std::sort(attributes.begin(), attributes.end());
        lines_ += "<" + std::string(name);
        for (const auto& [key, value] : attributes) lines_ += " " + key + "=[" + value + "]";
        lines_ += ">\n";
    }
    void end(std::string_view name) {
        flushText();
        lines_ += "</" + std::string(name) + ">\n";
    }
    // Text is only buffered here and written as one bracketed line when the next start, end or
    // finish arrives, so chunks "ta" and "il" and a single chunk "tail" both give [tail].
    void text(std::string_view text) { text_ += text; }
    std::string finish() {
        flushText();
        return lines_;
    }

private:
    void flushText() {
        // Empty buffered text writes nothing, so adjacent tags with nothing between them add no
        // line to either transcript.
        if (!text_.empty()) lines_ += "[" + text_ + "]\n";
        text_.clear();
    }
    std::string lines_, text_;
};

// Any parse error replaces the whole result with "refused" and drops the events seen so far, so
// the comparison is either the full event list or both refusing.
std::string byExpat(const std::string& xml) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    Transcript transcript;
    XML_SetUserData(parser, &transcript);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            std::vector<std::pair<std::string, std::string>> list;
            // Expat passes attributes as a null-terminated array of alternating names and values,
            // so k steps by two until it reaches a null name.
            for (int k = 0; attributes[k]; k += 2) list.emplace_back(attributes[k], attributes[k + 1]);
            static_cast<Transcript*>(data)->start(name, list);
        },
        [](void* data, const XML_Char* name) { static_cast<Transcript*>(data)->end(name); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        static_cast<Transcript*>(data)->text(std::string_view(text, static_cast<std::size_t>(length)));
    });
    // The final flag of 1 marks this buffer as the whole document, so an unclosed "<a>" is an
    // error rather than a wait for more input.
    const bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    // finish runs only on success, which also flushes text left after the last tag.
    return ok ? transcript.finish() : "refused";
}

std::string byTokenizer(const std::string& xml) {
    Transcript transcript;
    try {
        XmlTokenizer tokens(xml, "part");
        // Tokens are pulled until End; any token that is neither a start nor an end element is
        // treated as text.
        for (XmlTokenizer::Token token; (token = tokens.next()) != XmlTokenizer::Token::End;) {
            if (token == XmlTokenizer::Token::StartElement) {
                std::vector<std::pair<std::string, std::string>> list;
                for (std::size_t k = 0; k < tokens.attributeCount(); ++k) {
                    list.emplace_back(tokens.attributeName(k), tokens.attributeValue(k));
                }
                transcript.start(tokens.qualifiedName(), list);
            } else if (token == XmlTokenizer::Token::EndElement) {
                transcript.end(tokens.qualifiedName());
            } else {
                transcript.text(tokens.text());
            }
        }
    } catch (const vellicord::Error&) {
        return "refused";
    }
    return transcript.finish();
}

}  // namespace

TEST(XlsxXml, ReadsAsExpatDoes) {
    const std::string inputs[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<a/>",
        "\xEF\xBB\xBF<a x='1' y=\"2\"/>",
        "<a><b>t</b><b/>tail</a>",
        "<x:a xmlns:x=\"u\" x:y=\"v\"><x:b/></x:a>",
        "<a>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x1F600;&#xe9;</a>",
        "<a v=\"&lt;&amp;&#10;&#9;\">x</a>",
        "<a v=\"line\nbreak\ttab\r\ncrlf\">x</a>",
        "<a>cr\rlf\r\ncrlf\n</a>",
        "<a><![CDATA[<not> &markup;\r\n]]></a>",
        "<!-- before --><a><!-- inside -->x<?pi data?></a><!-- after -->",
        "<a>\xE4\xB8\xAD\xF0\x9F\x98\x80</a>",
        "<a  b = \"1\"  c='2' ></a >",
        "<a>_x000D_ stays for the cell decoder</a>",
        "  \n<a/>\n  ",
        // Refused by both.
        "",
        "<a>",
        "<a></b>",
        "<a/><b/>",
        "text<a/>",
        "<a>&unknown;</a>",
        "<a>&#0;</a>",
        "<a>&#xD800;</a>",
        "<a>&#x110000;</a>",
        "<a>& x</a>",
        "<a b=\"1\" b=\"2\"/>",
        "<a b=1/>",
        "<a b=\"<\"/>",
        "<a b=\"1\"c=\"2\"/>",
        "<a><![CDATA[open</a>",
        "<a><!-- open</a>",
        "<1a/>",
        "<a></a",
    };
    for (const std::string& input : inputs) {
        // The input is attached to any failing comparison, since one loop covers every case.
        SCOPED_TRACE(input);
        EXPECT_EQ(byTokenizer(input), byExpat(input));
    }
}

// Where expat would read a document type declaration and expand its
// entities, the tokenizer refuses the part: a workbook never has one.
TEST(XlsxXml, RefusesDocumentTypesThatExpatWouldRead) {
    // Each input must pass expat and fail the tokenizer, so the test breaks if either reader
    // changes its handling of document types.
    for (const std::string input : {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "<!DOCTYPE a><a/>"}) {
        SCOPED_TRACE(input);
        EXPECT_NE(byExpat(input), "refused");
        EXPECT_EQ(byTokenizer(input), "refused");
    }
}

TEST(XlsxXml, LimitsNesting) {
    const auto nested = [](std::size_t depth) {
        std::string xml;
        for (std::size_t k = 0; k < depth; ++k) xml += "<a>";
        for (std::size_t k = 0; k < depth; ++k) xml += "</a>";
        return xml;
    };
    // With a limit of N, N nested elements are still read and N+1 are refused, so the limit itself
    // is an allowed depth.
    EXPECT_NE(byTokenizer(nested(XmlTokenizer::kDepthLimit)), "refused");
    EXPECT_EQ(byTokenizer(nested(XmlTokenizer::kDepthLimit + 1)), "refused");
}
