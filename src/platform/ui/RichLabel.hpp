#pragma once
#include "platform/ui/Label.hpp"

namespace ff {

/// A label of the rich-text kind, placed where a scene wants a text styled
/// apart from the plain labels. It is drawn, laid out and tapped exactly as a
/// Label (its text is shown as written: no markup is read); what sets it apart
/// is its kind, so that a binder meant for rich labels finds it and one meant
/// for plain labels does not.
class RichLabel final : public Label {
public:
    const char* TypeName() const override { return "RichLabel"; }
    const void* TypeKey() const override { return members::KeyOf<RichLabel>(); }
    // No settings of its own: the driver lists the label's.
    void VisitMembers(members::Visitor& visitor) override { Label::VisitMembers(visitor); }
};

/// The first label on `object` that is a plain Label (not a RichLabel), or nullptr.
inline Label* PlainLabel(const Object& object) {
    for (const auto& c : object.components())
        if (c->TypeKey() == members::KeyOf<Label>()) return static_cast<Label*>(c.get());
    return nullptr;
}

} // namespace ff
