#pragma once
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ff {

/// One attribute of an element, as written: the value is the raw text between
/// its quotes.
struct XmlAttribute {
    std::string name;
    std::string value;
};

/// An element of a parsed document: its name, its attributes in document
/// order, its child elements in document order and its own character data.
struct XmlElement {
    std::string name;
    std::vector<XmlAttribute> attributes;
    std::vector<XmlElement> children;
    /// The character data directly inside this element (text and CDATA
    /// content, comments left out), concatenated in document order; the text
    /// of child elements is not part of it.
    std::string text;
    /// Where this element stood in its parent's `text`: the length the
    /// parent's text had when this element began.
    std::size_t textOffset = 0;

    /// The value of the first attribute named `attributeName`, or nullptr.
    const std::string* FindAttribute(std::string_view attributeName) const;
    /// The last direct child named `childName`, or nullptr.
    const XmlElement* LastChild(std::string_view childName) const;
    /// Every direct child named `childName`, in document order.
    std::vector<const XmlElement*> ChildrenNamed(std::string_view childName) const;
    /// All character data inside this element, that of its descendants
    /// included, in document order.
    std::string TextContent() const;
};

/// A parsed document: the top-level elements in document order. The format
/// allows several of them; character data outside every element is dropped.
struct XmlDocument {
    std::vector<XmlElement> roots;

    /// The last top-level element named `rootName`, or nullptr.
    const XmlElement* LastRoot(std::string_view rootName) const;
};

/// The outcome of XmlReader::Parse. On failure `document` is empty and
/// `error` says what was wrong at byte `errorOffset` of the input.
struct XmlParseResult {
    bool ok = false;
    XmlDocument document;
    std::string error;
    std::size_t errorOffset = 0;

    explicit operator bool() const { return ok; }
};

/// Called as each element ends (its children and text complete), with the
/// elements it stands in, outermost first. Returning true takes the element:
/// it is left out of the document, so that a large document can be read
/// without holding all of it at once.
using XmlElementSink = std::function<bool(XmlElement& element, std::span<const XmlElement> ancestors)>;

/// Reader of the game's text resources. The format is a strict subset of XML
/// read without any of XML's rewriting, so that a translation comes out
/// exactly as it was typed:
///   - character data is kept byte for byte: blanks, line breaks (no CR/LF
///     folding) and entity references such as &amp; stay as written;
///   - a CDATA section contributes its content unchanged;
///   - comments, the XML declaration and other processing instructions, and
///     a DOCTYPE declaration are skipped;
///   - in a tag, the name and the attributes are separated by white space;
///     an attribute is name="value" or name='value' with nothing around the
///     equals sign, and its value ends at the next quote of either kind.
/// Input that does not fit (an unclosed element or comment, an end tag that
/// does not match, a tag that cannot be read, nesting deeper than kMaxDepth)
/// is a failure, never a crash: the reader uses no recursion and finishes in
/// time linear in the input.
struct XmlReader {
    /// Elements nested deeper than this make the input a failure.
    static constexpr std::size_t kMaxDepth = 256;

    /// Parses `input`; see XmlParseResult.
    static XmlParseResult Parse(std::string_view input);
    /// Parses `input`, offering every element to `sink` as it ends.
    static XmlParseResult Parse(std::string_view input, const XmlElementSink& sink);
};

} // namespace ff
