#pragma once
#include <glm/vec2.hpp>

#include "platform/scene/Component.hpp"

namespace ff {

/// A short sideways shake of a UI object, to say "no" (a price the player
/// cannot pay): Play moves it left and right about where it stands, `cycles`
/// times over `duration` seconds, dying away, and leaves it where it was.
class Nudge final : public Component {
    FF_COMPONENT(Nudge)
public:
    FF_FIELD(float, duration) = 0.45f;
    /// Canvas units of the first swing.
    FF_FIELD(float, amplitude) = 16.0f;
    FF_FIELD(float, cycles) = 3.0f;
    /// A shake is under way.
    FF_READ_ONLY(playing, playing_)

    /// Starts a shake from where the object stands (a shake under way starts over).
    FF_METHOD(Play);

    void Update(double dt) override;

private:
    bool playing_ = false;
    double elapsed_ = 0.0;
    glm::vec2 rest_{0.0f};
};

} // namespace ff
