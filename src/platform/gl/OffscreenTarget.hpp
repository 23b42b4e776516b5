#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "platform/gl/PngFile.hpp"

namespace ff::gl {

/// A framebuffer of its own for drawing a frame that no window shows:
/// multisampled colour and depth, resolved into plain pixels when read.
/// Needs a current GL context for its whole life.
class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    /// Makes the buffers at `size` pixels with up to `samples` samples a pixel;
    /// false with a reason when the driver cannot.
    bool Create(glm::ivec2 size, int samples, std::string& error);
    /// Binds it as the framebuffer to draw into.
    void Bind() const;
    /// Waits until the GPU has finished everything asked of it so far.
    void Finish() const;
    /// Resolves and reads back what was drawn, top row first.
    RgbaImage Read() const;
    glm::ivec2 size() const { return size_; }

private:
    glm::ivec2 size_{0};
    unsigned drawFbo_ = 0, colour_ = 0, depth_ = 0;
    unsigned resolveFbo_ = 0, resolved_ = 0;
};

} // namespace ff::gl
