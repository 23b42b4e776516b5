/*
 * Turns field values into text and back, and supplies the parts of FieldList that need no
 * template. Vectors and colours are built on the number forms, so a rule set for a single number
 * holds for each of their parts too. Object and component references go through paths looked up in
 * the current engine. The parsers report failure by returning false and write the caller's value
 * only on success. The accessors that FieldList::Add stores refer to the live values, so a list
 * must not outlive the component it describes.
 */
#include "platform/scene/Fields.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/scene/Component.hpp"
#include "platform/scene/Engine.hpp"

namespace ff {
namespace field_text {

std::string Format(int v) { return std::to_string(v); }

std::string Format(double v) {
    // Shortest text that reads back as the same float the game stores: plain
    // digits for the everyday range ("100", "0.3"), an exponent beyond it.
    const float f = static_cast<float>(v);
    const float magnitude = std::abs(f);
    // Zero fails this test and takes the exponent form, which still prints it as "0".
    const bool plain = magnitude >= 1e-5f && magnitude < 1e7f;
    char buf[80];
    // Precision grows until the text reads back as the same float: 0.3 gives "0" at precision 0,
    // then "0.3" at precision 1, and stops. NaN equals nothing, so it runs to the last precision
    // and prints as it is.
    for (int precision = plain ? 0 : 1; precision <= (plain ? 45 : 17); ++precision) {
        std::snprintf(buf, sizeof buf, plain ? "%.*f" : "%.*g", precision, static_cast<double>(f));
        if (static_cast<float>(std::strtod(buf, nullptr)) == f) break;
    }
    return buf;
}
std::string Format(float v) { return Format(static_cast<double>(v)); }
std::string Format(bool v) { return v ? "true" : "false"; }
std::string Format(const std::string& v) { return v; }
std::string Format(const glm::vec2& v) { return Format(v.x) + "," + Format(v.y); }
std::string Format(const glm::vec3& v) { return Format(v.x) + "," + Format(v.y) + "," + Format(v.z); }
std::string Format(const Color& v) { return Format(v.r) + "," + Format(v.g) + "," + Format(v.b) + "," + Format(v.a); }
std::string Format(const Object* v) { return v ? v->Path() : "none"; }
std::string Format(const Component* v) { return v && v->gameObject() ? v->gameObject()->Path() : "none"; }

bool Parse(const std::string& text, int& out) {
    int v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // Text left over, as in "12a", and numbers too large for an int are both refused.
    if (ec != std::errc() || p != end || text.empty()) return false;
    out = v;
    return true;
}

bool Parse(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end check refuses "1.5x"; the
    // finite check refuses "inf", "nan" and overflow such as "1e999".
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool Parse(const std::string& text, float& out) {
    double v = 0.0;
    if (!Parse(text, v)) return false;
    out = static_cast<float>(v);
    return true;
}

bool Parse(const std::string& text, bool& out) {
    if (text == "true" || text == "1") out = true;
    else if (text == "false" || text == "0") out = false;
    else return false;
    return true;
}

bool Parse(const std::string& text, std::string& out) {
    out = text;
    return true;
}

namespace {
// Fills `out` item by item, so a failure can leave it half written; callers pass a local array and
// copy it only on success.
template <std::size_t N>
bool ParseFloats(const std::string& text, float (&out)[N]) {
    if (!text.empty() && text.back() == ',') return false; // getline would drop the empty last item
    std::stringstream in(text);
    std::string item;
    std::size_t n = 0;
    while (std::getline(in, item, ',')) {
        // The count is tested first, so an extra item never writes past the array.
        if (n == N || !Parse(item, out[n])) return false;
        ++n;
    }
    return n == N;
}
} // namespace

bool Parse(const std::string& text, glm::vec2& out) {
    float v[2];
    if (!ParseFloats(text, v)) return false;
    out = {v[0], v[1]};
    return true;
}

bool Parse(const std::string& text, glm::vec3& out) {
    float v[3];
    if (!ParseFloats(text, v)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool Parse(const std::string& text, Color& out) {
    float v[4];
    if (ParseFloats(text, v)) {
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    // Three numbers make an opaque colour: "1,0.5,0" falls short of four above and gets alpha 1
    // here.
    float rgb[3];
    if (!ParseFloats(text, rgb)) return false;
    out = {rgb[0], rgb[1], rgb[2], 1.0f};
    return true;
}

bool ParseObject(const std::string& text, Object*& out) {
    if (text == "none") {
        out = nullptr;
        return true;
    }
    // Current() aborts when there is no engine, so this has to be asked first; "none" needs no
    // engine.
    if (!Engine::HasCurrent()) return false;
    Object* found = Engine::Current().FindPath(text);
    if (!found) return false;
    out = found;
    return true;
}

bool ParseEntry(const std::string& text, const void* key, const RegistryEntry*& out) {
    Object* object = nullptr;
    if (!ParseObject(text, object)) return false;
    if (!object) {
        out = nullptr;
        return true;
    }
    if (!key) {
        out = &object->registryEntry();
        return true;
    }
    for (const auto& c : object->components())
        if (c->TypeKey() == key || key == members::KeyOf<Component>()) {
            out = &c->registryEntry();
            return true;
        }
    return false;
}

} // namespace field_text

void FieldList::AddReadOnly(std::string name, std::function<std::string()> get) {
    fields_.push_back({std::move(name), std::move(get), [](const std::string&) -> std::string { return "this field is read-only"; }});
}

// The pointer leads into the list's own storage, so adding a field afterwards may invalidate it.
const FieldList::Field* FieldList::FindField(const std::string& name) const {
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

std::vector<std::string> FieldList::SplitItems(const std::string& text) {
    std::vector<std::string> items;
    // Empty text means no items, not one empty item, so setting a list from it clears the list.
    if (text.empty()) return items;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(" | ", start);
        items.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        // Steps over the three characters of the separator: in "a | b" it is found at 1 and the
        // next item starts at 4.
        start = at + 3;
    }
    return items;
}

} // namespace ff
