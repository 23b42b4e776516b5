#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"
#include "platform/system/Resources.hpp"

namespace ff {

class Image;

/// A short silent video as a list of pictures shown one after another at a
/// fixed rate. The pictures are the renderer's textures; a clip only names
/// them, so it costs no decoding and plays the same on every backend.
struct VideoClip {
    /// What the driver shows for the clip (a resource path, a game's name).
    std::string name;
    /// The pictures in playing order; nullptr entries show no picture.
    std::vector<const Texture*> frames;
    /// Pictures per second of game time; 0 or less holds the first picture.
    double framesPerSecond = 12.0;

    /// Seconds one pass of the clip lasts (0 for an empty or held clip).
    double length() const;
};

/// How a clip field prints for the driver: its name, its pictures and rate.
std::string FieldText(const VideoClip& clip);

/// Plays `clip` into the picture of `targetImage` as game time passes: at each
/// Update the picture becomes the clip's frame for the time played so far.
/// Giving it another clip starts that one from its first frame. Only the
/// picture is touched, so the image's colour and opacity stay the caller's.
class VideoPlayer final : public Component {
    FF_COMPONENT(VideoPlayer)
public:
    /// The clip to play; nullptr plays nothing (the picture is left as it is).
    FF_FIELD(const VideoClip*, clip) = nullptr;
    /// Where the frames are shown.
    FF_FIELD(Ref<Image>, targetImage);
    /// Starts over after the last frame; otherwise the last frame stays.
    FF_FIELD(bool, isLooping) = true;

    /// Seconds of the clip played so far (within one pass when looping).
    double time() const { return time_; }
    FF_READ_ONLY(time, time_)
    /// The index in clip->frames of the picture shown, or -1 before the first Update of a clip.
    int frame() const { return frame_; }
    FF_READ_ONLY(frame, frame_)

    void Update(double dt) override;

private:
    const VideoClip* playing_ = nullptr;
    double time_ = 0.0;
    int frame_ = -1;
};

} // namespace ff
