/*
 * Feeds XML text to XmlReader::Parse and checks the tree or the error that comes back. Accepted
 * input is flattened by Dump into one line, so a whole tree compares as a string. Refused input
 * must carry a message, an offset within the input and no roots. Further tests cover the lookup
 * helpers, the nesting limit and documents cut short.
 */
#include "platform/text/XmlReader.hpp"

#include <string>

#include <gtest/gtest.h>

namespace ff {
namespace {

// A compact picture of a parsed tree: name{attr=value,...}(children)'text'.
std::string Dump(const XmlElement& e) {
    // An element's own text is printed last and in one piece, so where it stood among the children
    // is lost: x and z around a child b come out as (b)'xz'. Empty parts are left out, so a bare
    // element is just its name.
    std::string out = e.name;
    if (!e.attributes.empty()) {
        out += "{";
        for (std::size_t i = 0; i < e.attributes.size(); ++i)
            out += (i ? "," : "") + e.attributes[i].name + "=" + e.attributes[i].value;
        out += "}";
    }
    if (!e.children.empty()) {
        out += "(";
        // Recursion follows the nesting of the tree, which is shallow in the cases dumped here.
        for (std::size_t i = 0; i < e.children.size(); ++i) out += (i ? " " : "") + Dump(e.children[i]);
        out += ")";
    }
    if (!e.text.empty()) out += "'" + e.text + "'";
    return out;
}

std::string Dump(const XmlDocument& d) {
    std::string out;
    for (std::size_t i = 0; i < d.roots.size(); ++i) out += (i ? " | " : "") + Dump(d.roots[i]);
    return out;
}

struct WellFormed {
    const char* what;
    std::string input;
    std::string dump;
};

TEST(XmlReader, ReadsTheResourceFormatAsWritten) {
    // The reader works on raw text: entities and line breaks stay as typed. Either kind of quote
    // ends a value, whichever kind opened it. In the CDATA case the content stops at the first
    // ]]>, so of three closing brackets one belongs to the text.
    const WellFormed cases[] = {
        {"blanks and line breaks are kept", "<a>  two  blanks \n next line\r\n </a>", "a'  two  blanks \n next line\r\n '"},
        {"entity references stay as typed", "<a>&amp; &lt;b&gt; &#65;</a>", "a'&amp; &lt;b&gt; &#65;'"},
        {"CDATA gives its content unchanged", "<a>x<![CDATA[<b> &amp; ]]]>y</a>", "a'x<b> &amp; ]y'"},
        {"comments are skipped", "<a>x<!-- <b>not an element</b> -->y</a>", "a'xy'"},
        {"declaration and PIs are skipped", "<?xml version=\"1.0\"?>\n<?pi data?><a/>", "a"},
        {"DOCTYPE with a subset is skipped", "<!DOCTYPE a [<!ENTITY e \"x\">]><a/>", "a"},
        {"attributes keep their order", "<a z=\"1\" b='2'   c=\"x y\"/>", "a{z=1,b=2,c=x y}"},
        {"attribute values are raw", "<a v=\"&amp; <x> \n\"/>", "a{v=&amp; <x> \n}"},
        {"a value ends at the other quote", "<a v=\"it'/>", "a{v=it}"},
        {"empty values", "<a v=\"\" w=''/>", "a{v=,w=}"},
        {"blanks inside tags", "<a\tv=\"1\"\n/><b ></b  >", "a{v=1} | b"},
        {"several top-level elements", "<body>1</body>\n<body>2</body>", "body'1' | body'2'"},
        {"text outside elements is dropped", "\xEF\xBB\xBF junk <a/> more", "a"},
        {"UTF-8 passes through", "<zh>谁先开始？</zh>", "zh'谁先开始？'"},
        {"nesting and mixed content", "<a>x<b k='v'>y<c/></b>z</a>", "a(b{k=v}(c)'y')'xz'"},
        {"'>' is ordinary text", "<a>1 > 0</a>", "a'1 > 0'"},
        {"empty input", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const XmlParseResult r = XmlReader::Parse(c.input);
        // Stops at a refused case, since its document would have nothing to compare.
        ASSERT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
        EXPECT_EQ(Dump(r.document), c.dump);
    }
}

TEST(XmlReader, TextContentInterleavesDescendantsInDocumentOrder) {
    const XmlParseResult r = XmlReader::Parse("<a>1<b>2<c>3</c>4</b>5<d/>6<![CDATA[7]]></a>");
    ASSERT_TRUE(r.ok);
    const XmlElement& a = r.document.roots.at(0);
    // The element's own text joins the pieces between its children, CDATA included, but none of
    // the children's text.
    EXPECT_EQ(a.text, "1567");
    // TextContent puts the descendants' text back where it stood: 1, then 234 from b, 5, nothing
    // from the empty d, then 6 and 7.
    EXPECT_EQ(a.TextContent(), "1234567");
    EXPECT_EQ(a.children.at(0).TextContent(), "234");
}

TEST(XmlReader, LookupHelpersPickTheRightOccurrence) {
    const XmlParseResult r = XmlReader::Parse(
        "<body n='1'/><other/><body n='2' n='3'><x i='a'/><y/><x i='b'/></body><other/>");
    ASSERT_TRUE(r.ok);
    // Two roots are called body and the final root is other, so LastRoot must match by name and
    // then take the later body, the one with n='2'.
    const XmlElement* body = r.document.LastRoot("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(*body->FindAttribute("n"), "2"); // the first of a repeated attribute
    EXPECT_EQ(body->FindAttribute("missing"), nullptr);
    ASSERT_NE(body->LastChild("x"), nullptr);
    EXPECT_EQ(*body->LastChild("x")->FindAttribute("i"), "b");
    EXPECT_EQ(body->LastChild("z"), nullptr);
    // Matches come in document order and the y between them is passed over.
    ASSERT_EQ(body->ChildrenNamed("x").size(), 2u);
    EXPECT_EQ(*body->ChildrenNamed("x")[0]->FindAttribute("i"), "a");
    EXPECT_EQ(r.document.LastRoot("none"), nullptr);
}

struct Malformed {
    const char* what;
    std::string input;
};

TEST(XmlReader, RejectsMalformedInput) {
    // Some of these rules are stricter than XML itself, which allows blanks around '=' and an
    // apostrophe inside a double-quoted value. Here the value in the Don't case ends after Don,
    // and the t that follows is not separated from it.
    const Malformed cases[] = {
        {"unclosed element", "<body><Text>"},
        {"mismatched end tag", "<a><b></a></b>"},
        {"end tag of another name", "<a></b>"},
        {"end tag without start", "</a>"},
        {"end tag not closed", "<a></a"},
        {"input ends inside a tag", "<a v=\"1\""},
        {"no element name", "< a/>"},
        {"lone '<'", "<a>1 < 2</a>"},
        {"attribute without value", "<a b/>"},
        {"blank before '='", "<a b =\"1\"/>"},
        {"blank after '='", "<a b= \"1\"/>"},
        {"unquoted value", "<a b=1/>"},
        {"value not closed", "<a b=\"1/>"},
        {"attributes not separated", "<a b=\"1\"c=\"2\"/>"},
        {"quote inside a value", "<Line text=\"Don't\"/>"},
        {"'/' not followed by '>'", "<a/ >"},
        {"comment not closed", "<a><!-- x</a>"},
        {"CDATA not closed", "<a><![CDATA[x</a>"},
        {"declaration not closed", "<?xml version=\"1.0\""},
        {"DOCTYPE not closed", "<!DOCTYPE a [ <a/>"},
        {"unknown markup", "<!ELEMENT a ANY><a/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const XmlParseResult r = XmlReader::Parse(c.input);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        // The offset may equal the size, one past the last byte, when the input simply ends too
        // early.
        EXPECT_LE(r.errorOffset, c.input.size());
        // A failed parse hands out no partial tree, even if elements were read before the fault.
        EXPECT_TRUE(r.document.roots.empty());
    }
}

TEST(XmlReader, ReportsWhereTheFaultIs) {
    const std::string input = "<a>\n  <b>x</c>\n</a>";
    const XmlParseResult r = XmlReader::Parse(input);
    ASSERT_FALSE(r.ok);
    // The offset is 10, the start of the wrong end tag, rather than the place where b was opened.
    EXPECT_EQ(r.errorOffset, input.find("</c>"));
    EXPECT_NE(r.error.find("</c>"), std::string::npos) << r.error;
}

TEST(XmlReader, NestingIsBoundedWithoutExhaustingTheStack) {
    auto nested = [](std::size_t depth) {
        std::string s;
        for (std::size_t i = 0; i < depth; ++i) s += "<e>";
        for (std::size_t i = 0; i < depth; ++i) s += "</e>";
        return s;
    };
    // The limit is inclusive: kMaxDepth levels are read and one more is refused.
    EXPECT_TRUE(XmlReader::Parse(nested(XmlReader::kMaxDepth)).ok);
    EXPECT_FALSE(XmlReader::Parse(nested(XmlReader::kMaxDepth + 1)).ok);
    // A self-closing element counts as a level too.
    std::string selfClosing = nested(XmlReader::kMaxDepth);
    // Each start tag is three bytes long, so this offset lies just after the last of them, inside
    // the deepest element. The inserted element becomes level kMaxDepth + 1.
    selfClosing.insert(XmlReader::kMaxDepth * 3, "<e/>");
    EXPECT_FALSE(XmlReader::Parse(selfClosing).ok);
    // Far deeper than any stack would allow if the reader recursed.
    std::string deep;
    // These tags are never closed, so a refusal is certain either way. What counts is that Parse
    // returns at all.
    for (int i = 0; i < 200'000; ++i) deep += "<e>";
    EXPECT_FALSE(XmlReader::Parse(deep).ok);
}

TEST(XmlReader, EveryTruncationOfADocumentFails) {
    // The root stays open until its last byte, so every cut must be refused
    // (and none may crash the reader).
    const std::string doc =
        "<?xml version=\"1.0\"?><!-- c --><body><Line text=\"a b\" x='1'>t<![CDATA[<c>]]><en>Hi</en><x/></Line></body>";
    ASSERT_TRUE(XmlReader::Parse(doc).ok);
    const std::size_t rootStart = doc.find("<body>");
    // Starts one byte into the root tag: a shorter prefix holds only the declaration and the
    // comment, which are skipped and would parse as a document without roots. The last prefix
    // lacks just the final '>'.
    for (std::size_t n = rootStart + 1; n < doc.size(); ++n)
        EXPECT_FALSE(XmlReader::Parse(std::string_view(doc).substr(0, n)).ok) << "prefix of " << n << " bytes";
}

} // namespace
} // namespace ff
