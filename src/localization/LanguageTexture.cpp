/*
 * Gives the image on the object the picture that `fields` holds for the selector's language, read
 * once at start.
 */
#include "localization/LanguageTexture.hpp"

#include "localization/LanguageFields.hpp"
#include "platform/ui/Image.hpp"

namespace ff {

void LanguageTexture::Start() {
    img_ = Ref<Image>(gameObject()->GetComponent<Image>());
    Image* image = img_.get();
    if (!image) return;
    if (const LanguageField* f = language_fields::FirstFor(fields, LanguageSelector::Instance().language))
        image->sprite = f->texture;
}

// Called after Start(), this changes the entry alone; the image keeps the sprite it was given.
void LanguageTexture::SetField(LanguageSelector::Language language, const Texture* value) {
    if (LanguageField* f = language_fields::FirstFor(fields, language)) f->texture = value;
}

// The null test keeps an entry without a picture from being dereferenced.
std::string LanguageTexture::FieldsText() const {
    return language_fields::Text(fields, [](const LanguageField& f) { return f.texture ? FieldText(*f.texture) : "none"; });
}

} // namespace ff
