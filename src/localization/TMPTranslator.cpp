/*
 * Keeps one text per language and copies the current one into a rich-text label at start;
 * LayOutEntries() has to run before SetField(), which only changes entries that exist.
 */
#include "localization/TMPTranslator.hpp"

#include "localization/LanguageFields.hpp"
#include "platform/ui/RichLabel.hpp"

namespace ff {

void TMPTranslator::Start() {
    text_ = Ref<RichLabel>(gameObject()->GetComponent<RichLabel>());
    RichLabel* label = text_.get();
    if (!label) return;
    if (const LanguageField* f = language_fields::FirstFor(fields, LanguageSelector::Instance().language))
        label->text = f->explain;
}

void TMPTranslator::SetField(LanguageSelector::Language language, const std::string& value) {
    if (LanguageField* f = language_fields::FirstFor(fields, language)) f->explain = value;
}

// Drops all texts set before. A language not set afterwards shows "undefined" in the label, and an
// empty languageList leaves no entries.
void TMPTranslator::LayOutEntries() {
    fields.clear();
    for (const LanguageSelector::Language language : LanguageSelector::languageList)
        fields.push_back({language, "undefined"});
}

std::string TMPTranslator::FieldsText() const {
    return language_fields::Text(fields, [](const LanguageField& f) { return f.explain; });
}

} // namespace ff
