#pragma once
#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/math/Color.hpp"
#include "platform/scene/Members.hpp"
#include "platform/scene/Ref.hpp"

namespace ff {

class Object;
class Component;

/// Text forms shared by inspection: how a value prints, and how a text sets it.
namespace field_text {
std::string Format(int v);
std::string Format(float v);
std::string Format(double v);
std::string Format(bool v);
std::string Format(const std::string& v);
std::string Format(const glm::vec2& v);
std::string Format(const glm::vec3& v);
std::string Format(const Color& v);
std::string Format(const Object* v);
std::string Format(const Component* v);
/// Each parser returns false (and leaves `out` alone) when `text` is no value.
bool Parse(const std::string& text, int& out);
bool Parse(const std::string& text, float& out);
bool Parse(const std::string& text, double& out);
bool Parse(const std::string& text, bool& out);
bool Parse(const std::string& text, std::string& out);
bool Parse(const std::string& text, glm::vec2& out);
bool Parse(const std::string& text, glm::vec3& out);
bool Parse(const std::string& text, Color& out);
/// Resolves a driver path (see Engine::FindPath); "none" gives nullptr.
bool ParseObject(const std::string& text, Object*& out);
/// Resolves a driver path to the registry entry of the object there (`key`
/// null) or of its component whose type has `key` (members::KeyOf); "none"
/// gives nullptr.
bool ParseEntry(const std::string& text, const void* key, const RegistryEntry*& out);
} // namespace field_text

template <typename T>
inline constexpr bool kIsRef = false;
template <typename T>
inline constexpr bool kIsRef<Ref<T>> = true;

/// The public fields of a component, listed by name so that the headless
/// driver can print and set them. Component::Describe fills it with the
/// fields declared by FF_FIELD and FF_READ_ONLY.
///
/// How a field's type shows: numbers, flags, texts, vectors and colours as
/// field_text prints them; an enumeration as its number; an Object, a
/// component (pointer or Ref) as the path of its object ("none" for nothing);
/// a pointer to any other type (a picture, a sound) as the text of
/// `FieldText(const T&)`, found beside that type, and never set; a struct
/// that declares its own FF_FIELDs as those fields in its place; a vector or
/// array as its items joined by " | ".
class FieldList {
public:
    struct Field {
        std::string name;
        std::function<std::string()> get;
        /// Sets the field from its text form; returns "" or what was wrong.
        std::function<std::string(const std::string&)> set;
    };

    /// Any value that field_text can format and parse.
    template <typename T>
    void Add(std::string name, T& value) {
        if constexpr (std::is_enum_v<T>) {
            fields_.push_back({std::move(name), [&value] { return field_text::Format(static_cast<int>(value)); },
                               [&value](const std::string& t) -> std::string {
                                   int v = 0;
                                   if (!field_text::Parse(t, v)) return "not an integer: " + t;
                                   value = static_cast<T>(v);
                                   return "";
                               }});
        } else if constexpr (kIsRef<T>) {
            fields_.push_back({std::move(name), [&value] { return FormatItem(value); },
                               [&value](const std::string& t) -> std::string {
                                   T v;
                                   if (!ParseItem(t, v)) return "no such object or component: " + t;
                                   value = v;
                                   return "";
                               }});
        } else if constexpr (std::is_pointer_v<T>) {
            using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
            if constexpr (std::is_same_v<Pointee, Object> || std::is_base_of_v<Component, Pointee>) {
                AddReference(std::move(name), value);
            } else {
                AddReadOnly(std::move(name), [&value] { return value ? FieldText(*value) : std::string("none"); });
            }
        } else if constexpr (members::kDeclaresMembers<T>) {
            members::Visitor visitor{this, nullptr};
            members::Access::Walk(value, visitor);
        } else {
            fields_.push_back({std::move(name), [&value] { return field_text::Format(value); },
                               [&value](const std::string& t) -> std::string {
                                   T v{};
                                   if (!field_text::Parse(t, v)) return "cannot read \"" + t + "\" as this field's type";
                                   value = v;
                                   return "";
                               }});
        }
    }

    /// A list prints its items joined by " | " and is set from the same form.
    template <typename T>
    void Add(std::string name, std::vector<T>& list) {
        if constexpr (std::is_pointer_v<T>) {
            using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
            if constexpr (!std::is_same_v<Pointee, Object> && !std::is_base_of_v<Component, Pointee>) {
                // Pictures and sounds show by their text and are never set.
                AddReadOnly(std::move(name), [&list] { return JoinItems(list.begin(), list.end()); });
                return;
            }
        }
        fields_.push_back({std::move(name), [&list] { return JoinItems(list.begin(), list.end()); },
                           [&list](const std::string& t) -> std::string {
                               std::vector<T> parsed;
                               for (const auto& item : SplitItems(t)) {
                                   T v{};
                                   if (!ParseItem(item, v)) return "cannot read list item \"" + item + "\"";
                                   parsed.push_back(v);
                               }
                               list = std::move(parsed);
                               return "";
                           }});
    }

    template <typename T, std::size_t N>
    void Add(std::string name, std::array<T, N>& list) {
        fields_.push_back({std::move(name), [&list] { return JoinItems(list.begin(), list.end()); },
                           [](const std::string&) -> std::string { return "this list cannot be set"; }});
    }

    /// A value that is shown but never set from outside.
    void AddReadOnly(std::string name, std::function<std::string()> get);

    const std::vector<Field>& Fields() const { return fields_; }
    const Field* FindField(const std::string& name) const;

    static std::vector<std::string> SplitItems(const std::string& text);

private:
    template <typename T>
    void AddReference(std::string name, T*& ref) {
        fields_.push_back({std::move(name), [&ref] { return FormatItem(ref); },
                           [&ref](const std::string& t) -> std::string {
                               T* v = nullptr;
                               if (!ParseItem(t, v)) return "no such object or component: " + t;
                               ref = v;
                               return "";
                           }});
    }

    template <typename T>
    static std::string FormatItem(const T& v) {
        if constexpr (kIsRef<T>) {
            if constexpr (std::is_same_v<std::remove_const_t<typename T::element_type>, Object>)
                return field_text::Format(static_cast<const Object*>(v.Resolve()));
            else
                return field_text::Format(static_cast<const Component*>(v.Resolve()));
        } else if constexpr (std::is_pointer_v<T>) {
            using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
            if constexpr (std::is_base_of_v<Component, Pointee>)
                return field_text::Format(static_cast<const Component*>(v));
            else if constexpr (std::is_same_v<Pointee, Object>)
                return field_text::Format(static_cast<const Object*>(v));
            else
                return v ? FieldText(*v) : std::string("none");
        } else {
            return field_text::Format(v);
        }
    }

    template <typename T>
    static bool ParseItem(const std::string& text, T& out) {
        if constexpr (kIsRef<T>) {
            using Target = std::remove_const_t<typename T::element_type>;
            const void* key = std::is_same_v<Target, Object> ? nullptr : members::KeyOf<Target>();
            const RegistryEntry* entry = nullptr;
            if (!field_text::ParseEntry(text, key, entry)) return false;
            out = entry ? T::FromEntry(*entry) : T();
            return true;
        } else if constexpr (std::is_pointer_v<T>) {
            using Pointee = std::remove_pointer_t<T>;
            Object* object = nullptr;
            if (!field_text::ParseObject(text, object)) return false;
            if constexpr (std::is_same_v<Pointee, Object>) {
                out = object;
                return true;
            } else {
                if (object == nullptr) {
                    out = nullptr;
                    return true;
                }
                out = FindComponentOn<Pointee>(object);
                return out != nullptr;
            }
        } else {
            return field_text::Parse(text, out);
        }
    }

    template <typename C>
    static C* FindComponentOn(Object* object);

    template <typename It>
    static std::string JoinItems(It first, It last) {
        std::string out;
        for (It it = first; it != last; ++it) {
            if (it != first) out += " | ";
            out += FormatItem(*it);
        }
        return out;
    }

    std::vector<Field> fields_;
};

} // namespace ff
