/*
 * Turns the preference store's notices into translated lines and shows them one at a time, in
 * order of arrival. Update drives it: it asks the store to save, takes new notices into waiting_
 * and moves on when the current line's time is up. ShowNext alone changes showing_, together with
 * the panel. AddTo builds the canvas and gives the component its line and panel.
 */
#include "menu/SaveNotice.hpp"

#include <filesystem>

#include "localization/Localizator.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {

namespace {
// Above every canvas of the scenes.
constexpr int kNoticeSortOrder = 1000;
// The line's box, canvas units, and its distance from the bottom edge.
constexpr float kNoticeWidth = 1500.0f;
constexpr float kNoticeHeight = 90.0f;
constexpr float kNoticeMargin = 24.0f;
constexpr float kNoticeText = 34.0f;
} // namespace

std::string SaveNotice::TextOf(const StoreNotice& notice) {
    switch (notice.kind) {
    case StoreNotice::Kind::kCannotSave:
        return Localizator::GetLoc("Progress cannot be saved for now; the game keeps it and saves it as soon as it can");
    case StoreNotice::Kind::kMovedAside:
        // The file name alone: the folder says nothing to a player.
        return Localizator::GetLoc("Your old progress was damaged and is kept as") + " " +
               std::filesystem::path(notice.detail).filename().string();
    case StoreNotice::Kind::kSavedAgain:
        return Localizator::GetLoc("Progress is saved again");
    case StoreNotice::Kind::kOtherCopy:
        return Localizator::GetLoc("Another copy of the game is open; the progress of both is kept");
    }
    return {};
}

void SaveNotice::Start() {
    // Hidden before TakeNew, which may show the panel at once; the other way round, a first notice
    // would be hidden again.
    if (Object* p = panel.get()) p->SetActive(false);
    TakeNew();
}

void SaveNotice::Update(double dt) {
    sinceRetry_ += dt;
    if (sinceRetry_ >= kRetrySeconds) {
        sinceRetry_ = 0.0;
        // Saving comes before TakeNew, so a notice raised by this try is picked up in the same
        // frame.
        PrefsOf(engine()).SaveNow();
    }
    TakeNew();
    if (!showing_) return;
    shownFor_ += dt;
    if (shownFor_ >= showSeconds) ShowNext();
}

void SaveNotice::TakeNew() {
    for (const StoreNotice& notice : PrefsOf(engine()).TakeNotices()) waiting_.push_back(TextOf(notice));
    // A line already up is not cut short: with showSeconds at 4, three notices taken together
    // start at about 0, 4 and 8 seconds.
    if (!showing_ && !waiting_.empty()) ShowNext();
}

void SaveNotice::ShowNext() {
    // Read before pop_front: the last text leaves the queue empty yet must show, and the next call
    // then hides the panel.
    showing_ = !waiting_.empty();
    shownFor_ = 0.0;
    if (showing_) {
        if (Label* l = line.get()) l->text = waiting_.front();
        waiting_.pop_front();
    }
    if (Object* p = panel.get()) p->SetActive(showing_);
}

SaveNotice& SaveNotice::AddTo(Engine& e) {
    Object* canvas = e.CreateObject("SaveNotice");
    canvas->AddComponent<Canvas>()->sortOrder = kNoticeSortOrder;
    canvas->AddComponent<RectTransform>()->Stretch();
    // The component sits on the canvas, not on the box, so hiding the box leaves the component's
    // own object active.
    auto* notice = canvas->AddComponent<SaveNotice>();

    Object* box = e.CreateObject("notice", canvas);
    layout::Apply(*box->AddComponent<RectTransform>(),
                  layout::Pin(layout::Anchor::Bottom, {kNoticeWidth, kNoticeHeight}, {0.0f, kNoticeMargin}));
    auto* backdrop = box->AddComponent<Image>();
    backdrop->color = Color{0.1f, 0.1f, 0.14f, 0.82f};
    backdrop->cornerRadius = kNoticeHeight / 2;
    backdrop->raycastTarget = false;  // a notice never takes a tap
    Object* text = e.CreateObject("text", box);
    text->AddComponent<RectTransform>()->Stretch();
    auto* label = text->AddComponent<Label>();
    label->fontSize = kNoticeText;
    label->color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    label->raycastTarget = false;
    notice->line = label;
    notice->panel = box;
    return *notice;
}

} // namespace ff
