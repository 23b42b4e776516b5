#pragma once
#include "ads/ADManager.hpp"
#include "platform/scene/Component.hpp"

namespace ff {

/// Requests a placement at a set moment without code of the screen that
/// holds it: once at start, at every showing of its object, or at every
/// click of the button on the same object.
class ADMaker final : public Component {
    FF_COMPONENT(ADMaker)
public:
    /// When an ADMaker requests its placement.
    enum class ADShowPoint { Start = 0, OnEnable, OnClick };

    /// When to request (OnEnable unless the scene sets another moment).
    FF_FIELD(ADShowPoint, ShowTime) = ADShowPoint::OnEnable;
    /// The placement to request.
    FF_FIELD(ADName, AD) = ADName::None;

    /// With OnClick, listens to the button on the same object (if any).
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void Request();
};

} // namespace ff
