#include "platform/video/VideoPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/ui/Image.hpp"

namespace ff {

namespace {
// Frame times are sums of frame durations: a frame boundary reached by such a
// sum may fall a rounding error short and must still count as reached.
constexpr double kBoundarySlack = 1e-9;
} // namespace

double VideoClip::length() const {
    if (frames.empty() || framesPerSecond <= 0.0) return 0.0;
    return static_cast<double>(frames.size()) / framesPerSecond;
}

std::string FieldText(const VideoClip& clip) {
    std::ostringstream out;
    out << (clip.name.empty() ? std::string("clip") : clip.name) << " (" << clip.frames.size() << " frames at "
        << clip.framesPerSecond << " fps)";
    return out.str();
}

void VideoPlayer::Update(double dt) {
    if (clip != playing_) {
        // A new clip starts from its first frame, in the frame it was given.
        playing_ = clip;
        time_ = 0.0;
    } else if (playing_) {
        time_ += dt;
    }
    if (!playing_ || playing_->frames.empty()) {
        frame_ = -1;
        return;
    }
    const int count = static_cast<int>(playing_->frames.size());
    const double length = playing_->length();
    if (isLooping && length > 0.0 && time_ + kBoundarySlack >= length) time_ = std::fmod(time_ + kBoundarySlack, length);
    const double position = std::floor(time_ * playing_->framesPerSecond + kBoundarySlack);
    frame_ = playing_->framesPerSecond <= 0.0 ? 0 : static_cast<int>(std::min<double>(position, count - 1));
    if (Image* image = targetImage.get()) image->sprite = playing_->frames[static_cast<std::size_t>(frame_)];
}

} // namespace ff
