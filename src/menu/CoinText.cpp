/*
 * Keeps coin labels in step with the Wallet through a subscription held from OnEnable to
 * OnDisable, and lets a caller push an amount to the active ones.
 */
#include "menu/CoinText.hpp"

#include "platform/scene/Engine.hpp"
#include "platform/ui/Label.hpp"

namespace ff {

void CoinText::UpdateCoin(int amount) {
    // Hidden labels are left alone: they read the balance when next shown.
    Engine::Current().ForEachObject([amount](Object& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& component : o.components())
            if (auto* label = dynamic_cast<CoinText*>(component.get()); label && label->enabled())
                label->UpdateText(amount);
    });
}

void CoinText::UpdateText(int amount) {
    if (!inited_) Init();
    if (text_) text_->text = prefix + std::to_string(amount) + suffix;
}

void CoinText::Init() {
    text_ = gameObject()->GetComponent<Label>();
    // Set even when no Label was found, so the search is not repeated and UpdateText then writes
    // nothing.
    inited_ = true;
}

void CoinText::OnEnable() {
    UpdateText(Wallet::Balance());
    // The callback captures this label, so it must not outlive it; OnDisable drops the
    // subscription.
    watch_ = Wallet::Subscribe([this](std::int32_t balance) { UpdateText(balance); });
}

void CoinText::OnDisable() { watch_.Reset(); }

} // namespace ff
