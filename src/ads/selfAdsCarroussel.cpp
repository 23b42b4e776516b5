#include "ads/selfAdsCarroussel.hpp"

#include <algorithm>

#include "platform/scene/Engine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/video/VideoPlayer.hpp"

namespace ff {

void selfAdsCarroussel::Start() {
    SetAlpha(0.0f);
    if (CanRun()) StartCoroutine(DoCarroussel());
}

bool selfAdsCarroussel::CanRun() const {
    return !URLs.empty() && videos.size() == URLs.size() && names.size() == URLs.size() && iconHolder && nameHolder;
}

void selfAdsCarroussel::SetAlpha(float alpha) {
    if (Image* icon = iconHolder.get()) icon->color.a = alpha;
    if (Label* name = nameHolder.get()) name->color.a = alpha;
}

Sequence selfAdsCarroussel::DoCarroussel() {
    // The lists are scene settings the driver may still change: the loop ends
    // rather than read past them.
    while (CanRun()) {
        const auto index = static_cast<std::size_t>(curIndex_);
        if (VideoPlayer* player = vPlayer.get()) player->clip = videos[index];
        nameHolder->text = names[index];

        // Each step adds the frame's own duration, so a slow frame shortens
        // the fade rather than stretching it.
        for (double t = 0.0; t < fadeDuration;) {
            t += engine().time().deltaTime;
            SetAlpha(static_cast<float>(std::clamp(t / fadeDuration, 0.0, 1.0)));
            co_await NextFrame{};
        }
        co_await WaitForSeconds{showDuration};
        for (double t = 0.0; t < fadeDuration;) {
            t += engine().time().deltaTime;
            SetAlpha(1.0f - static_cast<float>(std::clamp(t / fadeDuration, 0.0, 1.0)));
            co_await NextFrame{};
        }
        if (++curIndex_ >= static_cast<int>(videos.size())) curIndex_ = 0;
    }
}

void selfAdsCarroussel::OpenGame() {
    // With no game listed (the carousel never started) a tap opens nothing.
    if (curIndex_ < 0 || static_cast<std::size_t>(curIndex_) >= URLs.size()) return;
    engine().device().OpenURL("market://details?id=" + URLs[static_cast<std::size_t>(curIndex_)]);
}

} // namespace ff
