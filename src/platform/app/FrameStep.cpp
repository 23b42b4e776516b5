#include "platform/app/FrameStep.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/render/FrameDrawer.hpp"
#include "platform/ui/UiInput.hpp"

namespace ff {

FrameStep::FrameStep(Engine& engine, FrameBackend backend) : engine_(engine), backend_(std::move(backend)) {
    // The game's UTC instant is the device's clock read every frame, so that a
    // stalled window's or a hidden tab's time is never lost from it, though
    // dt is cut short.
    if (backend_.wallClock) engine_.SetWallClock(backend_.wallClock);
    const glm::ivec2 size = backend_.canvasSize();
    if (size.x > 0 && size.y > 0) engine_.screenSize = glm::vec2(size);
}

FrameStep::Result FrameStep::Run() {
    Result result;
    const double now = backend_.now();
    const double elapsed = last_ ? std::max(0.0, now - *last_) : backend_.frameSeconds;
    // Time slept on purpose is game time (a timer falls due in it, the clock
    // of the day moves on); only an unplanned stall is cut short.
    const double dt = slept_ ? elapsed : std::min(elapsed, kLongestFrame);
    last_ = now;
    slept_ = false;

    const glm::ivec2 size = backend_.canvasSize();
    hidden_ = size.x <= 0 || size.y <= 0;
    if (!hidden_) engine_.screenSize = glm::vec2(size);
    const std::vector<InputEvent> events = backend_.takeInput(dt);
    for (const InputEvent& e : events) engine_.input().Push(e);

    engine_.Tick(dt);
    if (engine_.device().quitRequested()) {
        result.quit = true;
        return result;
    }
    if (backend_.afterTick) backend_.afterTick();

    // A held button looks pressed only while the pointer is still on it, as
    // only then would letting go click it; the press is the one the engine's
    // touch routing will click on release.
    const std::optional<glm::vec2> pointer = backend_.pointer ? backend_.pointer() : std::nullopt;
    const Object* hovered = pointer ? ui::TapTarget(engine_, *pointer) : nullptr;
    const Object* held = ui::TouchesOf(engine_).PressedButton(0);
    const Object* pressed = held != nullptr && hovered == held ? held : nullptr;
    if (backend_.showHand) backend_.showHand(hovered != nullptr);

    // A scene that has just loaded still shows what it was built with until
    // its components start: tick again at once rather than draw that.
    settled_ = engine_.HasPendingStarts() && settled_ < kSettlingFrames ? settled_ + 1 : 0;
    result.settling = settled_ > 0;
    if (!hidden_ && !result.settling) {
        FrameDrawer& drawer = backend_.drawer();
        drawer.Prepare(engine_, size, UiPointer{pressed, hovered});
        if (change_.Differs(drawer.preparedUi(), drawer.preparedScene()) || drawer.WantsStillFrame()) {
            const bool inPlace = static_cast<bool>(backend_.presentPart);
            if (inPlace) drawer.DrawNextInPlace(targetHoldsLast_);
            drawer.Draw();
            const std::optional<Rect> part = inPlace ? drawer.drawnPart() : std::nullopt;
            if (part) {
                if (part->max.x > part->min.x && part->max.y > part->min.y) backend_.presentPart(*part);
                targetHoldsLast_ = true;
            } else {
                if (backend_.present) backend_.present();
                // A swap leaves the target's pixels undefined.
                targetHoldsLast_ = false;
            }
            change_.MarkShown(drawer.preparedUi(), drawer.preparedScene());
            result.drew = true;
        }
    }
    wait_ = result.settling ? 0.0 : change_.SecondsToWait(engine_, result.drew, !events.empty());
    return result;
}

void FrameStep::Wait() {
    // A canvas with no pixels shows nothing: look again now and then rather than spin.
    if (hidden_) {
        backend_.sleep(kHiddenPoll);
        slept_ = true;
        return;
    }
    const double longest = backend_.longestSleep ? backend_.longestSleep() : std::numeric_limits<double>::infinity();
    const double seconds = std::min(wait_, longest);
    if (seconds > 0.0) {
        // A wake-up runs a few ticks for what the due call starts, the whole settle once they draw.
        change_.WokeUp();
        slept_ = true;
        backend_.sleep(seconds);
        return;
    }
    slept_ = false;
    if (backend_.nextFrame) backend_.nextFrame(last_ ? *last_ + backend_.frameSeconds : backend_.now());
}

} // namespace ff
