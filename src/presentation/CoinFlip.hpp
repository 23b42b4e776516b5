#pragma once
#include <string>

#include "platform/scene/Component.hpp"

namespace ff {

class Image;
class RectTransform;
class Texture;

/// A coin drawn flat on the screen that flips while it is tossed: the
/// picture narrows to its edge and widens again showing the other face,
/// `turnsPerSecond` half-turns a second, until Land shows one face whole.
/// On the object of an Image laid out by a RectTransform.
class CoinFlip final : public Component {
    FF_COMPONENT(CoinFlip)
public:
    /// The faces: "cara" and "cruz".
    FF_FIELD(const Texture*, faceCara) = nullptr;
    FF_FIELD(const Texture*, faceCruz) = nullptr;
    /// Face changes a second while the coin is in the air.
    FF_FIELD(float, turnsPerSecond) = 5.0f;
    /// The coin is in the air.
    FF_FIELD(bool, flipping) = false;
    /// The face shown: "cara" or "cruz".
    FF_FIELD(std::string, faceShown) = "cara";

    /// Starts the flips from the face "cara".
    FF_METHOD(Toss);
    /// Ends the flips with `lado` ("cara" or "cruz") facing up, full width.
    void Land(const std::string& lado);

    void Awake() override;
    void Update(double dt) override;

private:
    void Show(const std::string& lado, float widthFraction);
    void KeepFullWidth();

    double phase_ = 0.0; // half-turns since the toss
    float fullWidth_ = 0.0f;
};

} // namespace ff
