#pragma once
#include "localization/LabelTranslator.hpp"

namespace ff {

/// Writes its own text of the current language into the rich-text label
/// (RichLabel) on its object, once, when its scene starts; a plain Label is
/// not one. Nothing refreshes it later: a language change shows after the
/// scene is loaded again.
class TMPTranslator final : public LabelTranslator<RichLabel> {
    FF_COMPONENT(TMPTranslator)
public:
    FF_READ_ONLY(fields, FieldsText())
};

} // namespace ff
