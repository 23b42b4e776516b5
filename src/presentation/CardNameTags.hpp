#pragma once
#include <string>

#include "platform/scene/Component.hpp"

namespace ff {

/// Name tags laid over a 3D board's standing cards, on the screen's canvas:
/// the names printed on the cards are a few pixels tall on a phone, so each
/// standing card gets its name in screen-sized letters over its name plate.
/// The tags are this object's children named "1" to "24" (each an Image with
/// a Label child "name"), placed every frame where the main camera sees the
/// plate of card "ficha<n>" of `cards`; a folded or unseen card shows none.
class CardNameTags final : public Component {
    FF_COMPONENT(CardNameTags)
public:
    /// The board's "fichas" node whose cards are named; none: no tags.
    FF_FIELD(Ref<Object>, cards);
    /// The tags show (the bare game panel is up).
    FF_FIELD(bool, shown) = false;
    /// Where the name plate sits on a card, in the card's own units (a card
    /// spans -0.5 to 0.5 before its scale).
    FF_FIELD(float, plateY) = -0.41f;
    /// Widest and narrowest tag, canvas units; in between it follows the card's width on screen.
    FF_FIELD(float, maxWidth) = 170.0f;
    FF_FIELD(float, minWidth) = 96.0f;

    void Update(double dt) override;

private:
    /// Places, shows or hides every tag for the camera of this frame.
    void Place();

    bool anyShown_ = false; // some tag was shown by the last Place
};

} // namespace ff
