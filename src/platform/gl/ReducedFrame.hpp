#pragma once
#include <glm/vec2.hpp>

namespace ff::gl {

/// A single-sampled colour and depth buffer a fraction of the screen's size,
/// for the 3D pass of a frame in motion: a software renderer's cost goes with
/// the pixels shaded, and a picture that moves does not show the softness of
/// being drawn smaller and scaled up. Once the scene holds still, the frame is
/// drawn again at full size. Made on first use. Needs a current GL context for
/// its whole life.
class ReducedFrame {
public:
    /// The side of a reduced frame over the side of the screen.
    static constexpr int kNumerator = 2, kDenominator = 3;

    /// The reduced size for a screen of `screen` pixels (each side rounded up).
    static glm::ivec2 SizeFor(glm::ivec2 screen) {
        return (screen * kNumerator + (kDenominator - 1)) / kDenominator;
    }

    ReducedFrame() = default;
    ~ReducedFrame();
    ReducedFrame(const ReducedFrame&) = delete;
    ReducedFrame& operator=(const ReducedFrame&) = delete;

    /// Makes (or remakes) the buffers for a screen of `screen` pixels, leaving
    /// the bound framebuffer as it was; false when the driver cannot, and the
    /// frame is then drawn at full size.
    bool Make(glm::ivec2 screen);
    /// The size it draws at, in pixels.
    glm::ivec2 size() const { return size_; }
    /// Binds it as the framebuffer to draw into.
    void Bind() const;
    /// Scales all of it up, filtered, over the whole of framebuffer `target`
    /// (0 for the window's, of the screen's size) and leaves `target` bound.
    void ScaleInto(unsigned target) const;

private:
    void Release();

    glm::ivec2 screen_{0}, size_{0};
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
};

} // namespace ff::gl
