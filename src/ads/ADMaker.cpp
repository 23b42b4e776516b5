/*
 * Turns a scene moment into an ad request, each hook acting only when ShowTime names it.
 */
#include "ads/ADMaker.hpp"

#include "platform/ui/Button.hpp"

namespace ff {

void ADMaker::Awake() {
    if (ShowTime != ADShowPoint::OnClick) return;
    if (auto* button = gameObject()->GetComponent<Button>()) button->AddListener(*this, &ADMaker::Request);
}

void ADMaker::OnEnable() {
    if (ShowTime == ADShowPoint::OnEnable) Request();
}

void ADMaker::Start() {
    if (ShowTime == ADShowPoint::Start) Request();
}

// Without a callback, this empties any reward registered earlier for the same placement.
void ADMaker::Request() { ADManager::ShowAD(AD); }

} // namespace ff
