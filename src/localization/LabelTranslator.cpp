/*
 * Puts a translator's text for the current language into the label beside it. Start finds the
 * label, asks LanguageSelector for the language and copies the first matching entry, so SetField
 * and LayOutEntries affect the display only when called before it.
 */
#include "localization/LabelTranslator.hpp"

#include "localization/LanguageFields.hpp"
#include "platform/scene/Object.hpp"
#include "platform/ui/RichLabel.hpp"

namespace ff {

template <>
Label* LabelTranslator<Label>::FindLabel(const Object& object) {
    // A rich label is a Label too: only a plain one counts.
    return PlainLabel(object);
}

template <>
RichLabel* LabelTranslator<RichLabel>::FindLabel(const Object& object) {
    return object.GetComponent<RichLabel>();
}

template <typename LabelType>
void LabelTranslator<LabelType>::Start() {
    text_ = Ref<LabelType>(FindLabel(*gameObject()));
    LabelType* label = text_.get();
    if (!label) return;
    if (const LanguageField* f = language_fields::FirstFor(fields, LanguageSelector::Instance().language))
        label->text = f->explain;
}

template <typename LabelType>
void LabelTranslator<LabelType>::SetField(LanguageSelector::Language language, const std::string& value) {
    if (LanguageField* f = language_fields::FirstFor(fields, language)) f->explain = value;
}

template <typename LabelType>
void LabelTranslator<LabelType>::LayOutEntries() {
    fields.clear();
    for (const LanguageSelector::Language language : LanguageSelector::languageList)
        fields.push_back({language, "undefined"});
}

template <typename LabelType>
std::string LabelTranslator<LabelType>::FieldsText() const {
    return language_fields::Text(fields, [](const LanguageField& f) { return f.explain; });
}

// The member bodies live in this source file, so other files can link against these two kinds only
// because they are instantiated here. A further label type needs its own line and its own
// FindLabel.
template class LabelTranslator<Label>;
template class LabelTranslator<RichLabel>;

} // namespace ff
