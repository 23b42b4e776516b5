#pragma once
#include "localization/LabelTranslator.hpp"

namespace ff {

/// Writes its own text of the current language into the plain text label on its
/// object, once, when its scene starts; a rich label is not one. Nothing refreshes it later:
/// a language change shows after the scene is loaded again.
class TextTranslator final : public LabelTranslator<Label> {
    FF_COMPONENT(TextTranslator)
public:
    FF_READ_ONLY(fields, FieldsText())
};

} // namespace ff
