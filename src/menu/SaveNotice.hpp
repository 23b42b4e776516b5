#pragma once
#include <deque>
#include <string>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/store/PreferenceStore.hpp"

namespace ff {

class Engine;
class Label;
class Object;

/// A small line at the foot of the screen that tells the player, in their
/// language, what happens to their progress: it cannot be saved for now,
/// the old progress was damaged and kept elsewhere, it is saved again,
/// another copy of the game uses it. Each notice the store raises
/// (PreferenceStore::TakeNotices) shows for `showSeconds`, one after the
/// other; the line takes no taps, so play goes on under it. It also asks the
/// store to save what is pending about once a second, so a value a busy
/// file could not take reaches it without waiting for the next write.
class SaveNotice final : public Component {
    FF_COMPONENT(SaveNotice)
public:
    /// The line, inside `panel`, which is shown only while a notice is.
    FF_FIELD(Ref<Label>, line);
    FF_FIELD(Ref<Object>, panel);
    /// How long each notice stays, seconds.
    FF_FIELD(double, showSeconds) = 4.0;
    /// Seconds between two tries to save what is pending.
    static constexpr double kRetrySeconds = 1.0;

    void Start() override;
    void Update(double dt) override;

    /// The text of `notice` in the player's language.
    static std::string TextOf(const StoreNotice& notice);
    /// Builds the notice over everything else of the scene being built: its
    /// own canvas, drawn last, with the line at the bottom.
    static SaveNotice& AddTo(Engine& engine);

private:
    void TakeNew();
    void ShowNext();

    std::deque<std::string> waiting_;
    double shownFor_ = 0.0;
    double sinceRetry_ = 0.0;
    bool showing_ = false;
};

} // namespace ff
