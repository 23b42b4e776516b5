#pragma once
#include <string>

#include "platform/render/Color.hpp"
#include "platform/scene/Component.hpp"

namespace ff {

enum class TextAlign { Left, Center, Right };

/// A text of the UI, UTF-8, wrapped inside its rectangle.
class Label final : public Component {
    FF_COMPONENT(Label)
public:
    std::string text;
    Color color{0.1f, 0.1f, 0.1f, 1.0f};
    /// Height of a line in canvas units.
    float fontSize = 40.0f;
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    /// Labels let taps through to what is under them unless set.
    bool raycastTarget = false;

    void Describe(FieldList& f) override {
        f.Add("text", text);
        f.Add("color", color);
        f.Add("fontSize", fontSize);
    }
};

} // namespace ff
