#pragma once
#include <string>
#include <vector>

#include "localization/LanguageSelector.hpp"

namespace ff::language_fields {

/// The first entry of `fields` for `language`, or nullptr when none is. The
/// binders take the first on purpose: a doubled entry further down is a
/// scene's slip and must not win.
template <typename Field>
Field* FirstFor(std::vector<Field>& fields, LanguageSelector::Language language) {
    for (Field& f : fields)
        if (f.language == language) return &f;
    return nullptr;
}

/// How a binder's entries print for the driver: "Chinese: … | English: …",
/// each value given by `show`.
template <typename Field, typename Show>
std::string Text(const std::vector<Field>& fields, Show show) {
    std::string out;
    for (const Field& f : fields) {
        if (!out.empty()) out += " | ";
        out += LanguageSelector::LanguageName(f.language);
        out += ": ";
        out += show(f);
    }
    return out;
}

} // namespace ff::language_fields
