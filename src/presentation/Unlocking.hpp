#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ff {

class Image;

/// What a purchase looks like: the open lock (`openLock`, a picture hidden
/// while idle, where the closed one was) rises a little and fades out over
/// `fadeSeconds`, while the bought item (`pulse`: its swatch, or the faces of
/// a board, grown about their common middle) swells to `pulseScale` and back
/// once over `pulseSeconds`. Presentation only: the lock marker itself goes
/// at once with the purchase. In seconds of game time; afterwards every
/// picture is exactly as the scene laid it out.
class Unlocking final : public Component {
    FF_COMPONENT(Unlocking)
public:
    FF_FIELD(Ref<Image>, openLock);
    FF_FIELD(std::vector<Ref<Object>>, pulse);
    /// Seconds of the lock's fade (typically 0.5).
    FF_FIELD(float, fadeSeconds) = 0.5f;
    /// Seconds of the pulse, and its largest size (1 -> 1.15 -> 1 over 0.3 s).
    FF_FIELD(float, pulseSeconds) = 0.3f;
    FF_FIELD(float, pulseScale) = 1.15f;
    /// Seconds since Play.
    FF_READ_ONLY(elapsed, elapsed_)

    /// Plays the effect from its start.
    void Play();
    bool playing() const { return playing_; }
    /// The pulse's size at `seconds` after Play, as a share of the item's own (1 before and after).
    double PulseAt(double seconds) const;

    void Update(double dt) override;

private:
    struct Laid {
        Object* object = nullptr;
        glm::vec2 size{0.0f};
        glm::vec2 at{0.0f};
        glm::vec2 centre{0.0f}; // canvas units
    };
    void Apply();

    bool playing_ = false;
    double elapsed_ = 0.0;
    bool measured_ = false;
    std::vector<Laid> laid_;
    glm::vec2 middle_{0.0f};
    Laid lock_;
};

} // namespace ff
