// libFuzzer target for the resource reader (built by scripts/fuzz, never by
// the default build). Besides "no crash, no hang, no sanitizer report", it
// checks that every document the reader accepts survives a round trip: the
// tree written back out in the same format parses to the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/XmlReader.hpp"

namespace {

// Text goes out as CDATA, which the reader takes unchanged; a "]]>" inside is
// split across two sections.
void WriteText(std::string_view text, std::string& out) {
    if (text.empty()) return;
    out += "<![CDATA[";
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find("]]>", at);
        if (end == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, end + 2 - at));
        out += "]]><![CDATA[";
        at = end + 2;
    }
    out += "]]>";
}

void Write(const ff::XmlElement& e, std::string& out) {
    out += "<" + e.name;
    // A value can hold no quote (it would have ended there), so '"' is safe.
    for (const auto& a : e.attributes) out += " " + a.name + "=\"" + a.value + "\"";
    out += ">";
    std::size_t at = 0;
    for (const auto& child : e.children) {
        WriteText(std::string_view(e.text).substr(at, child.textOffset - at), out);
        at = child.textOffset;
        Write(child, out);
    }
    WriteText(std::string_view(e.text).substr(at), out);
    out += "</" + e.name + ">";
}

bool Same(const ff::XmlElement& a, const ff::XmlElement& b) {
    if (a.name != b.name || a.text != b.text || a.textOffset != b.textOffset) return false;
    if (a.attributes.size() != b.attributes.size() || a.children.size() != b.children.size()) return false;
    for (std::size_t i = 0; i < a.attributes.size(); ++i)
        if (a.attributes[i].name != b.attributes[i].name || a.attributes[i].value != b.attributes[i].value) return false;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!Same(a.children[i], b.children[i])) return false;
    return true;
}

std::size_t Depth(const ff::XmlElement& e) {
    std::size_t deepest = 0;
    for (const auto& c : e.children) {
        const std::size_t d = Depth(c);
        if (d > deepest) deepest = d;
    }
    return deepest + 1;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const ff::XmlParseResult parsed = ff::XmlReader::Parse(input);
    if (!parsed.ok) {
        Check(!parsed.error.empty() && parsed.errorOffset <= size && parsed.document.roots.empty());
        return 0;
    }
    std::string written;
    for (const auto& root : parsed.document.roots) {
        Check(Depth(root) <= ff::XmlReader::kMaxDepth);
        Check(root.TextContent().size() <= size);
        Write(root, written);
    }
    const ff::XmlParseResult again = ff::XmlReader::Parse(written);
    Check(again.ok && again.document.roots.size() == parsed.document.roots.size());
    for (std::size_t i = 0; i < parsed.document.roots.size(); ++i)
        Check(Same(parsed.document.roots[i], again.document.roots[i]));
    return 0;
}
