#pragma once
#include <string>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"
#include "progress/Wallet.hpp"

namespace ff {

class Label;

/// A label that shows the coin balance: prefix + amount + suffix. It reads
/// the Wallet's balance each time it is shown and, while shown, follows
/// every change the Wallet makes in the same frame; a hidden label waits
/// until it is shown again.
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
    void OnDisable() override;

private:
    Wallet::Subscription watch_;
    Ref<Label> text_;
    bool inited_ = false;
};

} // namespace ff
