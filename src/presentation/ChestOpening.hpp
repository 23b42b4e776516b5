#pragma once
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ff {

class Image;

/// The chest opening, on an object laid over the chest's control: its lid
/// (the child `lid`, a picture over the chest's body) swings up about its
/// back corner and grows a little, eased, while a burst of coin pictures
/// (`coins`, its children) flies up out of the chest and falls away; after
/// `length` seconds it hides again and calls the onOpened given to Play
/// (the prize shows then). The chest's own picture (`still`) is hidden
/// meanwhile. In seconds of game time; hidden with its panel, it waits and
/// goes on when shown again.
class ChestOpening final : public Component {
    FF_COMPONENT(ChestOpening)
public:
    FF_FIELD(Ref<Object>, lid);
    FF_FIELD(Ref<Object>, still);
    FF_FIELD(std::vector<Ref<Image>>, coins);
    /// Seconds from the tap to the prize (0.6 to 1.0).
    FF_FIELD(float, length) = 0.85f;
    /// Seconds the lid takes to open.
    FF_FIELD(float, lidSeconds) = 0.35f;
    /// Degrees the lid swings back, and its size when open (1 = its own).
    FF_FIELD(float, lidDegrees) = 32.0f;
    FF_FIELD(float, lidScale) = 1.12f;
    /// Seconds since Play; past length: over.
    FF_READ_ONLY(elapsed, elapsed_)
    FF_READ_ONLY(playing, playing_)

    /// Opens the chest from its start; `onOpened` is called once, at the end.
    void Play(std::function<void()> onOpened);
    bool playing() const { return playing_; }
    double elapsed() const { return elapsed_; }

    void Update(double dt) override;

private:
    void Apply();

    bool playing_ = false;
    double elapsed_ = 0.0;
    bool measured_ = false;
    glm::vec2 lidSize_{0.0f};
    glm::vec2 lidSizeDelta_{0.0f};
    glm::vec2 lidAt_{0.0f};
    glm::vec2 area_{0.0f};
    std::function<void()> onOpened_;
};

} // namespace ff
