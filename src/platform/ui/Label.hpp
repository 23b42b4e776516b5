#pragma once
#include <string>

#include "platform/math/Color.hpp"
#include "platform/scene/Component.hpp"

namespace ff {

enum class TextAlign { Left, Center, Right };

/// A text of the UI, UTF-8, wrapped inside its rectangle. RichLabel derives
/// from it; GetComponent<Label> finds either, PlainLabel(object) the plain one only.
class Label : public Component {
    FF_COMPONENT(Label)
public:
    FF_FIELD(std::string, text);
    FF_FIELD(Color, color){0.1f, 0.1f, 0.1f, 1.0f};
    /// Height of a line in canvas units.
    FF_FIELD(float, fontSize) = 40.0f;
    FF_FIELD(TextAlign, alignment) = TextAlign::Center;
    FF_FIELD(bool, bold) = false;
    /// Labels let taps through to what is under them unless set.
    FF_FIELD(bool, raycastTarget) = false;
};

} // namespace ff
