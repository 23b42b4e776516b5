#include "menu/CoinText.hpp"

#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "platform/ui/Label.hpp"
#include "progress/PrefKeys.hpp"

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
    inited_ = true;
}

void CoinText::OnEnable() { UpdateText(PlayerPrefs::GetCount(pref_keys::kCoins)); }

} // namespace ff
