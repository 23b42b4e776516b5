#pragma once
#include <vector>

#include "localization/LanguageSelector.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/system/Resources.hpp"

namespace ff {

class Image;

/// Shows its own picture of the current language in the image on its object,
/// once, when its scene starts (pictures with words in them). Nothing
/// refreshes it later: a language change shows after the scene is loaded again.
class LanguageTexture final : public Component {
    FF_COMPONENT(LanguageTexture)
public:
    /// One picture for one language.
    struct LanguageField {
        LanguageSelector::Language language = LanguageSelector::Language::Chinese;
        const Texture* texture = nullptr;
    };

    /// The pictures per language; the first entry of a language is the one used.
    std::vector<LanguageField> fields;
    FF_READ_ONLY(fields, FieldsText())

    /// Finds the image on its object (none: does nothing) and shows the
    /// picture of the first entry for LanguageSelector::Instance().language.
    /// Without such an entry the image keeps the scene's picture.
    void Start() override;
    /// Sets the picture of the first entry for `language`; no entry, no change.
    void SetField(LanguageSelector::Language language, const Texture* value);

private:
    std::string FieldsText() const;
    Ref<Image> img_;
};

} // namespace ff
