#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/schedule/Sequence.hpp"

namespace ff {

class Image;
class Label;
class VideoPlayer;
struct VideoClip;

/// The publisher's other games, one after another in a small frame: a game's
/// video and name fade in, stay, fade out, and the next game follows, in a
/// loop for as long as the component lives. A tap (a scene button calling
/// OpenGame) opens the store page of the game shown.
///
/// The three lists run in parallel: entry i of each is the same game. With
/// no game, lists of different lengths, or no picture area or name label,
/// the carousel stays transparent and does nothing.
class selfAdsCarroussel final : public Component {
    FF_COMPONENT(selfAdsCarroussel)
public:
    /// Store package identifiers, one per game.
    FF_FIELD(std::vector<std::string>, URLs);
    /// Each game's video.
    FF_FIELD(std::vector<const VideoClip*>, videos);
    /// Each game's name as shown.
    FF_FIELD(std::vector<std::string>, names);
    /// Seconds of each fade, in and out.
    FF_FIELD(float, fadeDuration) = 0.5f;
    /// Seconds a game stays fully shown between its fades.
    FF_FIELD(float, showDuration) = 5.0f;
    /// Plays the current game's video (into iconHolder, as the scene wires it).
    FF_FIELD(Ref<VideoPlayer>, vPlayer);
    /// The picture area of the video; its opacity follows the fades.
    FF_FIELD(Ref<Image>, iconHolder);
    /// The game's name; its opacity follows the fades.
    FF_FIELD(Ref<Label>, nameHolder);

    /// The game shown now, an index into the lists.
    int currentIndex() const { return curIndex_; }
    FF_READ_ONLY(curIndex, curIndex_)

    /// Makes both holders transparent and starts the loop when the lists and
    /// holders allow it (see the class comment).
    void Start() override;
    /// The loop: clip and name of the current game, fade in over fadeDuration,
    /// showDuration seconds shown, fade out, next game (wrapping), again. The
    /// fades follow the frame time and end on the first frame at or after
    /// fadeDuration, so one game takes showDuration + 2 × fadeDuration.
    Sequence DoCarroussel();
    /// Opens "market://details?id=" + URLs[curIndex]: during a fade-out that is
    /// still the game fading. Does nothing when there is no such entry.
    FF_METHOD(OpenGame);

private:
    /// Whether the lists describe at least one game each, in step, and both holders are set.
    bool CanRun() const;
    void SetAlpha(float alpha);

    int curIndex_ = 0;
};

} // namespace ff
