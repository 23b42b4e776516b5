#pragma once
#include <string>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ff {

class Label;

/// A label that shows the coin balance: prefix + amount + suffix. It reads
/// "COINS" (0 when missing) each time it is shown; a step that changes the
/// balance and wants the shown labels to follow calls UpdateCoin.
class CoinText final : public Component {
    FF_COMPONENT(CoinText)
public:
    FF_FIELD(std::string, prefix);
    FF_FIELD(std::string, suffix);

    /// Every coin label active in the current scene shows `amount`.
    static void UpdateCoin(int amount);
    /// This label shows prefix + `amount` in decimal + suffix.
    void UpdateText(int amount);
    /// Finds the label on the same object.
    void Init();

    void OnEnable() override;

private:
    Ref<Label> text_;
    bool inited_ = false;
};

} // namespace ff
