#pragma once
#include <glm/vec2.hpp>

namespace ff::gl {

/// Makes a framebuffer drawing into a colour (RGBA8, or RGB8 without `alpha`)
/// and a depth (24-bit) renderbuffer of `size` pixels with `samples` samples
/// a pixel (0: one), their names written to the three out-parameters. Leaves
/// the framebuffer bound; whether it is complete.
bool MakeSampledFramebuffer(glm::ivec2 size, int samples, unsigned& fbo, unsigned& colour, unsigned& depth,
                            bool alpha = true);

/// Makes a framebuffer drawing into one single-sampled RGBA8 colour
/// renderbuffer of `size` pixels (no depth), their names written to the two
/// out-parameters. Leaves the framebuffer bound; whether it is complete.
bool MakeColourFramebuffer(glm::ivec2 size, unsigned& fbo, unsigned& colour);

/// A multisampled colour and depth buffer of the screen's size for frames
/// with 3D shapes in them, resolved into a single-sampled target once drawn.
/// The window itself is single-sampled, so that the frames of the UI alone
/// (the menu, a panel's countdown) cost no resolve of several samples a pixel
/// when shown; only a frame that needs the samples pays for them. Made on
/// first use. Needs a current GL context for its whole life.
class MultisampledFrame {
public:
    MultisampledFrame() = default;
    ~MultisampledFrame();
    MultisampledFrame(const MultisampledFrame&) = delete;
    MultisampledFrame& operator=(const MultisampledFrame&) = delete;

    /// Makes (or remakes) the buffers at `size` pixels with up to `samples`
    /// samples a pixel (4 is typical; at most the driver's MAX_SAMPLES),
    /// leaving the bound framebuffer as it was; false when the driver cannot,
    /// and the frame is then drawn into its target directly. `alpha` says
    /// whether the target it is resolved into has an alpha channel: a resolve
    /// needs the two colour formats to be the same (OpenGL ES, WebGL 2).
    bool Make(glm::ivec2 size, int samples, bool alpha = true);
    /// Binds it as the framebuffer to draw into.
    void Bind() const;
    /// Resolves all of it into framebuffer `target` (0 for the window's) and
    /// leaves `target` bound.
    void ResolveInto(unsigned target) const;

private:
    void Release();

    glm::ivec2 size_{0};
    int samples_ = 0;
    bool alpha_ = true;
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
};

} // namespace ff::gl
