#pragma once
#include <string>
#include <vector>

#include "localization/LanguageSelector.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ff {

class Label;

/// Writes its own text of the current language into the plain text label on its
/// object, once, when its scene starts; a rich label is not one. Nothing refreshes it later:
/// a language change shows after the scene is loaded again.
class TextTranslator final : public Component {
    FF_COMPONENT(TextTranslator)
public:
    /// One text for one language.
    struct LanguageField {
        LanguageSelector::Language language = LanguageSelector::Language::Chinese;
        std::string explain;
    };

    /// The texts per language; the first entry of a language is the one used.
    std::vector<LanguageField> fields;
    FF_READ_ONLY(fields, FieldsText())

    /// Finds the label on its object (none: does nothing) and shows the
    /// first entry for LanguageSelector::Instance().language. Without such an
    /// entry the label keeps the scene's text.
    void Start() override;
    /// Sets the text of the first entry for `language`; no entry, no change.
    void SetField(LanguageSelector::Language language, const std::string& value);
    /// Starts `fields` afresh as a scene does when it first places the
    /// translator: one entry per LanguageSelector::languageList item, in its
    /// order, each reading "undefined" until the scene fills it in.
    void LayOutEntries();

private:
    std::string FieldsText() const;
    Ref<Label> text_;
};

} // namespace ff
