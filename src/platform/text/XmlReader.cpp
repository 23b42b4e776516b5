/*
 * Parses a simple form of XML in one forward pass and builds a tree of elements. Run picks a
 * handler by what stands at pos_; the handler either moves pos_ past its construct or records an
 * error, which ends the loop. Open elements wait on the stack open_ until their end tag, then
 * Attach offers them to the sink or moves them into their parent or the document's roots. Text
 * gathers in the element on top of the stack, with entities left as written, and textOffset notes
 * where in that text a child stood.
 */
#include "platform/text/XmlReader.hpp"

#include <utility>

namespace ff {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Anything that is not structure may be part of a name; the resources only use
// ASCII names, but UTF-8 bytes are let through rather than refused.
bool IsNameChar(char c) {
    switch (c) {
    case ' ': case '\t': case '\n': case '\r':
    case '<': case '>': case '/': case '=': case '"': case '\'': case '!': case '?': case '&':
        return false;
    default:
        return c != '\0';
    }
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Restores document order by copying the element's own text up to each child's textOffset, then
// the child's content. Text "ac" with a child holding "b" at offset 1 gives "abc".
void AppendTextContent(const XmlElement& element, std::string& out) {
    std::size_t at = 0;
    for (const XmlElement& child : element.children) {
        // A hand-built element may carry an offset past its text; clamp it.
        const std::size_t upTo = child.textOffset < element.text.size() ? child.textOffset : element.text.size();
        // An offset that goes backwards copies nothing, so no piece of text appears twice.
        if (upTo > at) {
            out.append(element.text, at, upTo - at);
            at = upTo;
        }
        AppendTextContent(child, out);
    }
    if (at < element.text.size()) out.append(element.text, at, std::string::npos);
}

class Parser {
public:
    Parser(std::string_view input, const XmlElementSink* sink) : in_(input), sink_(sink) {}

    XmlParseResult Run() {
        XmlParseResult result;
        while (pos_ < in_.size() && error_.empty()) {
            // The order of these tests matters: "<!" would also match comments, CDATA and DOCTYPE,
            // so it comes after them, and the plain start tag takes what is left.
            if (in_[pos_] != '<') {
                CharacterData();
            } else if (Ahead("<!--")) {
                Skip("-->", 4, "comment not closed");
            } else if (Ahead("<![CDATA[")) {
                Cdata();
            } else if (Ahead("<?")) {
                Skip("?>", 2, "processing instruction not closed");
            } else if (Ahead("<!DOCTYPE")) {
                Doctype();
            } else if (Ahead("<!")) {
                Fail(pos_, "unknown markup after \"<!\"");
            } else if (Ahead("</")) {
                EndTag();
            } else {
                StartTag();
            }
        }
        // Input that ends inside an element is an error, reported at the start tag of the
        // innermost one still open.
        if (error_.empty() && !open_.empty()) Fail(openedAt_.back(), "element <" + open_.back().name + "> not closed");
        if (!error_.empty()) {
            // The elements built so far are not handed back on failure, though a sink may already
            // have received some of them.
            result.error = std::move(error_);
            result.errorOffset = errorOffset_;
            return result;
        }
        result.ok = true;
        result.document = std::move(document_);
        return result;
    }

private:
    // Near the end substr yields a shorter piece, which compares unequal. It throws if pos_ is
    // past the end, so handlers must never move pos_ beyond in_.size().
    bool Ahead(std::string_view s) const { return in_.substr(pos_, s.size()) == s; }

    void Fail(std::size_t at, std::string message) {
        // The first error is kept, so the message and its offset belong together.
        if (!error_.empty()) return;
        error_ = std::move(message);
        errorOffset_ = at;
    }

    void CharacterData() {
        std::size_t next = in_.find('<', pos_);
        if (next == std::string_view::npos) next = in_.size();
        // Outside every element nothing is kept: blanks between top-level
        // elements, a byte-order mark, stray words.
        if (!open_.empty()) open_.back().text.append(in_.substr(pos_, next - pos_));
        pos_ = next;
    }

    void Skip(std::string_view terminator, std::size_t openerLength, const char* unclosed) {
        // The search starts after the opener, so the dashes of "<!-->" do not also count as the
        // end of the comment.
        const std::size_t end = in_.find(terminator, pos_ + openerLength);
        if (end == std::string_view::npos) return Fail(pos_, unclosed);
        pos_ = end + terminator.size();
    }

    void Cdata() {
        constexpr std::size_t kOpener = 9; // "<![CDATA["
        const std::size_t end = in_.find("]]>", pos_ + kOpener);
        if (end == std::string_view::npos) return Fail(pos_, "CDATA section not closed");
        // Copied as it stands: a '<' inside the section is text and starts no tag.
        if (!open_.empty()) open_.back().text.append(in_.substr(pos_ + kOpener, end - pos_ - kOpener));
        pos_ = end + 3;
    }

    void Doctype() {
        // An internal subset in brackets may hold '>' of its own declarations.
        int depth = 0;
        for (std::size_t i = pos_ + 9; i < in_.size(); ++i) {
            const char c = in_[i];
            if (c == '[') ++depth;
            else if (c == ']' && depth > 0) --depth;
            else if (c == '>' && depth == 0) {
                pos_ = i + 1;
                return;
            }
        }
        Fail(pos_, "DOCTYPE not closed");
    }

    std::string_view Name() {
        // The result may be empty. StartTag refuses that, and in EndTag an empty name matches no
        // open element, since those all have names.
        const std::size_t start = pos_;
        while (pos_ < in_.size() && IsNameChar(in_[pos_])) ++pos_;
        return in_.substr(start, pos_ - start);
    }

    bool SkipBlanks() {
        const std::size_t start = pos_;
        while (pos_ < in_.size() && IsBlank(in_[pos_])) ++pos_;
        return pos_ != start;
    }

    void EndTag() {
        const std::size_t tagStart = pos_;
        pos_ += 2;
        const std::string_view name = Name();
        SkipBlanks();
        if (pos_ >= in_.size() || in_[pos_] != '>') return Fail(tagStart, "end tag not closed by '>'");
        ++pos_;
        if (open_.empty()) return Fail(tagStart, "end tag </" + std::string(name) + "> without a start tag");
        if (name != open_.back().name)
            return Fail(tagStart, "end tag </" + std::string(name) + "> does not close <" + open_.back().name + ">");
        // Taken off the stack before Attach, so that open_.back() is the parent there and the sink
        // is given only the ancestors.
        XmlElement done = std::move(open_.back());
        open_.pop_back();
        openedAt_.pop_back();
        Attach(std::move(done));
    }

    void StartTag() {
        const std::size_t tagStart = pos_;
        ++pos_;
        XmlElement element;
        element.name = std::string(Name());
        if (element.name.empty()) return Fail(tagStart, "'<' not followed by an element name");
        // Limits the height of open_, and with it how deep AppendTextContent recurses on a parsed
        // tree.
        if (open_.size() >= XmlReader::kMaxDepth)
            return Fail(tagStart, "elements nested deeper than " + std::to_string(XmlReader::kMaxDepth));
        // The parent's text so far marks the child's place: in "<a>xy<b/>z</a>", b gets offset 2
        // and a ends with the text "xyz".
        if (!open_.empty()) element.textOffset = open_.back().text.size();
        // Each turn reads one attribute or ends the tag. The element stays local until then, so a
        // tag that fails leaves open_ untouched.
        for (;;) {
            const bool blank = SkipBlanks();
            if (pos_ >= in_.size()) return Fail(tagStart, "tag <" + element.name + "> not closed");
            const char c = in_[pos_];
            if (c == '>') {
                ++pos_;
                open_.push_back(std::move(element));
                // Pushed and popped in step with open_; Run relies on both having the same top
                // when it reports an unclosed element.
                openedAt_.push_back(tagStart);
                return;
            }
            if (c == '/') {
                if (pos_ + 1 >= in_.size() || in_[pos_ + 1] != '>') return Fail(pos_, "'/' in a tag not followed by '>'");
                pos_ += 2;
                // A self-closed element never enters open_ and is complete at once, without text
                // or children.
                Attach(std::move(element));
                return;
            }
            // Tested after '>' and '/', which need no blank before them; a="1"b="2" is refused
            // here.
            if (!blank) return Fail(pos_, "attributes must be separated by blanks");
            const std::size_t attrStart = pos_;
            XmlAttribute attribute;
            attribute.name = std::string(Name());
            if (attribute.name.empty()) return Fail(attrStart, "unexpected character in tag <" + element.name + ">");
            if (pos_ >= in_.size() || in_[pos_] != '=')
                return Fail(pos_, "attribute " + attribute.name + " not followed directly by '='");
            ++pos_;
            if (pos_ >= in_.size() || !IsQuote(in_[pos_]))
                return Fail(pos_, "value of attribute " + attribute.name + " not quoted");
            ++pos_;
            // The value ends at the next quote whichever kind opened it.
            std::size_t close = pos_;
            while (close < in_.size() && !IsQuote(in_[close])) ++close;
            if (close >= in_.size()) return Fail(attrStart, "value of attribute " + attribute.name + " not closed");
            attribute.value = std::string(in_.substr(pos_, close - pos_));
            pos_ = close + 1;
            // Repeated names are all kept in source order, and FindAttribute then gives the first.
            element.attributes.push_back(std::move(attribute));
        }
    }

    void Attach(XmlElement element) {
        // A sink that returns true has dealt with the element, which is then left out of the tree.
        // Children finish before their parent, so the sink meets inner elements first.
        if (sink_ != nullptr && (*sink_)(element, open_)) return;
        if (open_.empty()) document_.roots.push_back(std::move(element));
        else open_.back().children.push_back(std::move(element));
    }

    // The input and the sink are borrowed and must outlive Run; names, values and text are copied
    // into the elements.
    std::string_view in_;
    const XmlElementSink* sink_;
    std::size_t pos_ = 0;
    std::vector<XmlElement> open_;       // elements whose end tag is still to come
    std::vector<std::size_t> openedAt_; // where each of them began, for messages
    XmlDocument document_;
    std::string error_;
    std::size_t errorOffset_ = 0;
};

} // namespace

const std::string* XmlElement::FindAttribute(std::string_view attributeName) const {
    for (const XmlAttribute& a : attributes)
        if (a.name == attributeName) return &a.value;
    return nullptr;
}

// Searches from the back, so the last of several children with the same name wins.
const XmlElement* XmlElement::LastChild(std::string_view childName) const {
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (it->name == childName) return &*it;
    return nullptr;
}

// The pointers lead into children and become invalid when that vector is changed or destroyed.
std::vector<const XmlElement*> XmlElement::ChildrenNamed(std::string_view childName) const {
    std::vector<const XmlElement*> out;
    for (const XmlElement& c : children)
        if (c.name == childName) out.push_back(&c);
    return out;
}

std::string XmlElement::TextContent() const {
    std::string out;
    AppendTextContent(*this, out);
    return out;
}

const XmlElement* XmlDocument::LastRoot(std::string_view rootName) const {
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (it->name == rootName) return &*it;
    return nullptr;
}

XmlParseResult XmlReader::Parse(std::string_view input) { return Parser(input, nullptr).Run(); }
XmlParseResult XmlReader::Parse(std::string_view input, const XmlElementSink& sink) {
    // An unset sink is passed on as null, so Attach keeps every element instead of calling it.
    return Parser(input, sink ? &sink : nullptr).Run();
}

} // namespace ff
