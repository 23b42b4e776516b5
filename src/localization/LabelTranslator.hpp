#pragma once
#include <string>
#include <vector>

#include "localization/LanguageSelector.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ff {

/// Writes its own text of the current language into the label of type
/// `LabelType` on its object, once, when its scene starts. Nothing refreshes
/// it later: a language change shows after the scene is loaded again.
/// TextTranslator (a plain Label) and TMPTranslator (a RichLabel) are the two
/// kinds; each lists `fields` for the driver.
template <typename LabelType>
class LabelTranslator : public Component {
public:
    /// One text for one language.
    struct LanguageField {
        LanguageSelector::Language language = LanguageSelector::Language::Chinese;
        std::string explain;
    };

    /// The texts per language; the first entry of a language is the one used.
    std::vector<LanguageField> fields;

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

protected:
    /// `fields` as the driver prints them: "Chinese: … | English: …".
    std::string FieldsText() const;

private:
    /// The label of this kind on `object`, or nullptr.
    static LabelType* FindLabel(const Object& object);

    Ref<LabelType> text_;
};

// The two kinds, made once in LabelTranslator.cpp.
class Label;
class RichLabel;
template <>
Label* LabelTranslator<Label>::FindLabel(const Object& object);
template <>
RichLabel* LabelTranslator<RichLabel>::FindLabel(const Object& object);

} // namespace ff
