#include "localization/TextLocalize.hpp"

#include "localization/Localizator.hpp"
#include "platform/ui/RichLabel.hpp"

namespace ff {

void TextLocalize::Start() {
    text_ = Ref<Label>(PlainLabel(*gameObject()));
    Label* label = text_.get();
    // A label placed without a binder key is keyed by its own English text.
    if (localizeKey.empty() && label) localizeKey = label->text;
    if (label) label->text = Localizator::GetLoc(localizeKey);
}

} // namespace ff
