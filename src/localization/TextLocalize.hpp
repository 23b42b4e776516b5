#pragma once
#include <string>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ff {

class Label;

/// Puts the current language's text of `localizeKey` (an English source text
/// of the catalogue) into the label on its object when its scene starts; an
/// empty key takes the label's own text from the scene. Nothing refreshes it
/// later: a language change shows after the scene is loaded again.
class TextLocalize final : public Component {
    FF_COMPONENT(TextLocalize)
public:
    FF_FIELD(std::string, localizeKey);

    void Start() override;

private:
    Ref<Label> text_;
};

} // namespace ff
